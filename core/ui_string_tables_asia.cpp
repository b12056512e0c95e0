// Built-in UI texts of the Asian languages, one table per language, indexed by text id.
// The English table is the reference; every other table translates it id by id, keeping
// the product name, the "%s" placeholders and the fixed words where they belong.
#include "core/ui_strings.h"

// Chinese (primary language id 4).
constexpr UiStringTable kUiStringsChinese = {
    u"",                                                    // 0
    u"Harrowmere",                                          // 1
    u"否",                                                  // 2
    u"是",                                                  // 3
    u"关闭",                                                // 4
    u"低",                                                  // 5
    u"高",                                                  // 6
    u"普通",                                                // 7
    u"默认",                                                // 8
    u"文件",                                                // 9
    u"大小",                                                // 10
    u"关于",                                                // 11
    u"磁力链接",                                            // 12
    u"选择 Torrent 目录：",                                 // 13
    u"TCP 端口",                                            // 14
    u"Harrowmere 将最小化到系统托盘。单击托盘图标即可恢复", // 15
    u"确定吗？",                                            // 16
    u"Torrent 已完成",                                      // 17
    u"正在扫描 %s...",                                      // 18
    u"正在扫描 [%s] %s...",                                 // 19
    u"发现恶意软件：%s",                                    // 20
    u"%s 扫描完成。",                                       // 21
    u"Harrowmere 已在运行。",                               // 22
    u"打开",                                                // 23
    u"Magnet",                                              // 24
    u"设置",                                                // 25
    u"选择",                                                // 26
    u"全部",                                                // 27
    u"无",                                                  // 28
    u"帮助",                                                // 29
    u"Torrent 活动",                                        // 30
    u"Torrent 目录",                                        // 31
    u"隐藏到托盘",                                          // 32
    u"确定",                                                // 33
    u"取消",                                                // 34
    u"暂停所选",                                            // 35
    u"继续所选",                                            // 36
    u"查看所选",                                            // 37
    u"删除所选",                                            // 38
    u"注册 Torrent",                                        // 39
    u"注册 Magnet",                                         // 40
    u"取消注册 Torrent",                                    // 41
    u"取消注册 Magnet",                                     // 42
    u"注册表",                                              // 43
    u"使用 UPnP 打开端口",                                  // 44
    u"现有 Torrent",                                        // 45
    u"筛选 Torrent 列表",                                   // 46
    u"筛选文件",                                            // 47
    u"优先级",                                              // 48
    u"浅色",                                                // 49
    u"深色",                                                // 50
    u"Torrent 文件",                                        // 51
    u"样式",                                                // 52
    u"已完成",                                              // 53
};
// static_assert is evaluated while compiling, which works only because kUiStringsChinese is
// constexpr. If UiStringTableIsComplete returns false for this table, the build stops with this
// assertion, so the table can never be used in a state that fails the check. An entry's id is its
// position in the initializer. The trailing "// n" labels are plain comments the compiler ignores.
// Inserting or dropping one entry therefore moves every later id by one while the labels stay put,
// so the labels must be renumbered by hand.
static_assert(UiStringTableIsComplete(kUiStringsChinese));

// Arabic (primary language id 1).
constexpr UiStringTable kUiStringsArabic = {
    u"",                   // 0
    u"Harrowmere",         // 1
    u"لا",                 // 2
    u"نعم",                // 3
    u"إيقاف",              // 4
    u"منخفضة",             // 5
    u"عالية",              // 6
    u"عادية",              // 7
    u"افتراضي",            // 8
    u"ملف",                // 9
    u"الحجم",              // 10
    u"حول",                // 11
    u"رابط Magnet",        // 12
    u"اختر مجلد التورنت:", // 13
    u"منفذ TCP",           // 14
    // 15
    u"سيتم تصغير Harrowmere إلى علبة النظام. "
    u"انقر فوق أيقونة العلبة لاستعادته",
    u"هل أنت متأكد؟",                  // 16
    u"اكتمل التورنت",                  // 17
    u"جارٍ فحص %s...",                  // 18
    u"جارٍ فحص [%s] %s...",             // 19
    u"تم العثور على برامج ضارة: %s",   // 20
    u"اكتمل فحص %s.",                  // 21
    u"Harrowmere قيد التشغيل بالفعل.", // 22
    u"فتح",                            // 23
    u"Magnet",                         // 24
    u"الإعدادات",                      // 25
    u"تحديد",                          // 26
    u"الكل",                           // 27
    u"لا شيء",                         // 28
    u"تعليمات",                        // 29
    u"نشاط التورنت",                   // 30
    u"مجلد التورنت",                   // 31
    u"إخفاء في علبة النظام",           // 32
    u"موافق",                          // 33
    u"إلغاء",                          // 34
    u"إيقاف المحدد مؤقتًا",             // 35
    u"استئناف المحدد",                 // 36
    u"عرض المحدد",                     // 37
    u"حذف المحدد",                     // 38
    u"تسجيل Torrent",                  // 39
    u"تسجيل Magnet",                   // 40
    u"إلغاء تسجيل Torrent",            // 41
    u"إلغاء تسجيل Magnet",             // 42
    u"السجل",                          // 43
    u"فتح المنفذ باستخدام UPnP",       // 44
    u"التورنتات الموجودة",             // 45
    u"تصفية قائمة التورنت",            // 46
    u"تصفية الملفات",                  // 47
    u"الأولوية",                       // 48
    u"فاتح",                           // 49
    u"داكن",                           // 50
    u"ملفات التورنت",                  // 51
    u"النمط",                          // 52
    u"المكتملة",                       // 53
};
// The two literals under "// 15" sit side by side with no comma between them, so the compiler
// joins them into a single entry and id 15 stays one slot. A comma between them would turn them
// into two entries. Every id from 16 to 53 would then point one text further on, even though their
// labels would still read 16 to 53. The joined text holds exactly the characters written, so the
// space the first literal ends with is the only space between the two sentences.
static_assert(UiStringTableIsComplete(kUiStringsArabic));

// Japanese (primary language id 17).
constexpr UiStringTable kUiStringsJapanese = {
    u"",                                       // 0
    u"Harrowmere",                             // 1
    u"いいえ",                                 // 2
    u"はい",                                   // 3
    u"オフ",                                   // 4
    u"低",                                     // 5
    u"高",                                     // 6
    u"標準",                                   // 7
    u"既定",                                   // 8
    u"ファイル",                               // 9
    u"サイズ",                                 // 10
    u"バージョン情報",                         // 11
    u"マグネット リンク",                      // 12
    u"Torrent フォルダーを選択してください：", // 13
    u"TCP ポート",                             // 14
    // 15
    u"Harrowmere は通知領域に最小化されます。"
    u"通知領域のアイコンをクリックすると元に戻ります",
    u"よろしいですか？",                // 16
    u"Torrent 完了",                    // 17
    u"%s をスキャンしています...",      // 18
    u"[%s] %s をスキャンしています...", // 19
    u"マルウェアが見つかりました：%s",  // 20
    u"%s のスキャンが完了しました。",   // 21
    u"Harrowmere はすでに実行中です。", // 22
    u"開く",                            // 23
    u"Magnet",                          // 24
    u"設定",                            // 25
    u"選択",                            // 26
    u"すべて",                          // 27
    u"なし",                            // 28
    u"ヘルプ",                          // 29
    u"Torrent アクティビティ",          // 30
    u"Torrent フォルダー",              // 31
    u"通知領域に隠す",                  // 32
    u"OK",                              // 33
    u"キャンセル",                      // 34
    u"選択項目を一時停止",              // 35
    u"選択項目を再開",                  // 36
    u"選択項目を表示",                  // 37
    u"選択項目を削除",                  // 38
    u"Torrent を登録",                  // 39
    u"Magnet を登録",                   // 40
    u"Torrent の登録を解除",            // 41
    u"Magnet の登録を解除",             // 42
    u"レジストリ",                      // 43
    u"UPnP でポートを開く",             // 44
    u"既存の Torrent",                  // 45
    u"Torrent 一覧をフィルター",        // 46
    u"ファイルをフィルター",            // 47
    u"優先度",                          // 48
    u"ライト",                          // 49
    u"ダーク",                          // 50
    u"Torrent ファイル",                // 51
    u"スタイル",                        // 52
    u"完了済み",                        // 53
};
// Literal concatenation adds no separator of its own. Here the first half of id 15 ends with "。"
// and no space, so the two Japanese sentences run straight into each other. The Arabic, Bengali,
// Hindi, Vietnamese and Korean tables instead put a trailing space inside the first literal. When
// splitting a long entry across lines, any space between the parts has to be written into one of
// the literals. Otherwise the words on either side of the split are glued together.
static_assert(UiStringTableIsComplete(kUiStringsJapanese));

// Bengali (primary language id 69).
constexpr UiStringTable kUiStringsBengali = {
    u"",                              // 0
    u"Harrowmere",                    // 1
    u"না",                            // 2
    u"হ্যাঁ",                           // 3
    u"বন্ধ",                           // 4
    u"নিম্ন",                          // 5
    u"উচ্চ",                           // 6
    u"সাধারণ",                        // 7
    u"ডিফল্ট",                         // 8
    u"ফাইল",                          // 9
    u"আকার",                          // 10
    u"সম্পর্কে",                        // 11
    u"Magnet লিংক",                   // 12
    u"একটি Torrent ফোল্ডার বেছে নিন:", // 13
    u"TCP পোর্ট",                      // 14
    // 15
    u"Harrowmere ট্রেতে ছোট করা হবে। "
    u"পুনরুদ্ধার করতে ট্রে আইকনে ক্লিক করুন",
    u"আপনি কি নিশ্চিত?",           // 16
    u"Torrent সম্পন্ন হয়েছে",       // 17
    u"%s স্ক্যান করা হচ্ছে...",      // 18
    u"[%s] %s স্ক্যান করা হচ্ছে...", // 19
    u"ম্যালওয়্যার পাওয়া গেছে: %s",  // 20
    u"%s স্ক্যান সম্পন্ন হয়েছে।",     // 21
    u"Harrowmere ইতিমধ্যেই চলছে।", // 22
    u"খুলুন",                       // 23
    u"Magnet",                    // 24
    u"সেটিংস",                    // 25
    u"নির্বাচন করুন",               // 26
    u"সব",                        // 27
    u"কোনোটিই নয়",                // 28
    u"সাহায্য",                    // 29
    u"Torrent কার্যকলাপ",          // 30
    u"Torrent ফোল্ডার",            // 31
    u"ট্রেতে লুকান",                // 32
    u"ঠিক আছে",                   // 33
    u"বাতিল",                     // 34
    u"নির্বাচিতগুলি বিরতি দিন",     // 35
    u"নির্বাচিতগুলি আবার চালু করুন",  // 36
    u"নির্বাচিতগুলি দেখুন",          // 37
    u"নির্বাচিতগুলি মুছুন",           // 38
    u"Torrent নিবন্ধন করুন",        // 39
    u"Magnet নিবন্ধন করুন",         // 40
    u"Torrent নিবন্ধন বাতিল করুন",  // 41
    u"Magnet নিবন্ধন বাতিল করুন",   // 42
    u"রেজিস্ট্রি",                  // 43
    u"UPnP দিয়ে পোর্ট খুলুন",        // 44
    u"বিদ্যমান Torrent",           // 45
    u"Torrent তালিকা ফিল্টার করুন", // 46
    u"ফাইল ফিল্টার করুন",           // 47
    u"অগ্রাধিকার",                 // 48
    u"হালকা",                     // 49
    u"গাঢ়",                       // 50
    u"Torrent ফাইল",              // 51
    u"শৈলী",                      // 52
    u"সম্পন্ন",                     // 53
};
// The placeholder counts match across every table shown here. Ids 18, 20 and 21 each carry one
// "%s", and id 19 carries two, with the bracketed one first ("[%s] %s"). The translations move the
// surrounding words freely but keep each id's count and order unchanged. Text outside the
// placeholders, such as the brackets and the trailing "...", is copied into each language as
// written. An edit to one of these ids should keep that same shape.
static_assert(UiStringTableIsComplete(kUiStringsBengali));

// Hindi (primary language id 57).
constexpr UiStringTable kUiStringsHindi = {
    u"",                  // 0
    u"Harrowmere",        // 1
    u"नहीं",               // 2
    u"हाँ",                // 3
    u"बंद",                // 4
    u"निम्न",              // 5
    u"उच्च",               // 6
    u"सामान्य",            // 7
    u"डिफ़ॉल्ट",            // 8
    u"फ़ाइल",              // 9
    u"आकार",              // 10
    u"परिचय",             // 11
    u"मैग्नेट लिंक",          // 12
    u"Torrent फ़ोल्डर चुनें:", // 13
    u"TCP पोर्ट",          // 14
    // 15
    u"Harrowmere ट्रे में छोटा हो जाएगा। "
    u"पुनर्स्थापित करने के लिए ट्रे आइकन पर क्लिक करें",
    u"क्या आप सुनिश्चित हैं?",            // 16
    u"Torrent पूर्ण हुआ",               // 17
    u"%s स्कैन किया जा रहा है...",      // 18
    u"[%s] %s स्कैन किया जा रहा है...", // 19
    u"मैलवेयर मिला: %s",               // 20
    u"%s का स्कैन पूरा हुआ।",            // 21
    u"Harrowmere पहले से चल रहा है।",   // 22
    u"खोलें",                          // 23
    u"मैग्नेट",                         // 24
    u"सेटिंग्स",                        // 25
    u"चुनें",                           // 26
    u"सभी",                          // 27
    u"कोई नहीं",                      // 28
    u"सहायता",                       // 29
    u"Torrent गतिविधि",              // 30
    u"Torrent फ़ोल्डर",                // 31
    u"ट्रे में छिपाएँ",                   // 32
    u"ठीक है",                        // 33
    u"रद्द करें",                       // 34
    u"चयनित को रोकें",                 // 35
    u"चयनित को फिर से शुरू करें",         // 36
    u"चयनित देखें",                     // 37
    u"चयनित हटाएँ",                   // 38
    u"Torrent पंजीकृत करें",             // 39
    u"मैग्नेट पंजीकृत करें",                // 40
    u"Torrent का पंजीकरण रद्द करें",     // 41
    u"मैग्नेट का पंजीकरण रद्द करें",        // 42
    u"रजिस्ट्री",                      // 43
    u"UPnP से पोर्ट खोलें",              // 44
    u"मौजूदा Torrent",                // 45
    u"Torrent सूची फ़िल्टर करें",         // 46
    u"फ़ाइलें फ़िल्टर करें",                // 47
    u"प्राथमिकता",                    // 48
    u"हल्का",                         // 49
    u"गहरा",                         // 50
    u"Torrent फ़ाइलें",                 // 51
    u"शैली",                          // 52
    u"पूर्ण",                          // 53
};
// Not every fixed word is kept in every table. This table writes id 24 as "मैग्नेट", while the
// Chinese, Arabic, Japanese, Bengali, Vietnamese and Korean tables keep the Latin word "Magnet"
// there. Id 1, the product name "Harrowmere", is the same in all seven. Ids 39 to 42 keep
// "Torrent" in Latin letters in this table, yet write "मैग्नेट" for Magnet in 40 and 42. Checking
// what a neighbouring table does is therefore no guide to what a given table must contain.
static_assert(UiStringTableIsComplete(kUiStringsHindi));

// Vietnamese (primary language id 42).
constexpr UiStringTable kUiStringsVietnamese = {
    u"",                      // 0
    u"Harrowmere",            // 1
    u"Không",                 // 2
    u"Có",                    // 3
    u"Tắt",                   // 4
    u"Thấp",                  // 5
    u"Cao",                   // 6
    u"Bình thường",           // 7
    u"Mặc định",              // 8
    u"Tệp",                   // 9
    u"Kích thước",            // 10
    u"Giới thiệu",            // 11
    u"Liên kết Magnet",       // 12
    u"Chọn thư mục Torrent:", // 13
    u"Cổng TCP",              // 14
    // 15
    u"Harrowmere sẽ được thu nhỏ xuống khay hệ thống. "
    u"Nhấp vào biểu tượng trên khay để khôi phục",
    u"Bạn có chắc không?",             // 16
    u"Torrent đã hoàn tất",            // 17
    u"Đang quét %s...",                // 18
    u"Đang quét [%s] %s...",           // 19
    u"Phát hiện phần mềm độc hại: %s", // 20
    u"Đã quét xong %s.",               // 21
    u"Harrowmere đang chạy.",          // 22
    u"Mở",                             // 23
    u"Magnet",                         // 24
    u"Cài đặt",                        // 25
    u"Chọn",                           // 26
    u"Tất cả",                         // 27
    u"Không có",                       // 28
    u"Trợ giúp",                       // 29
    u"Hoạt động Torrent",              // 30
    u"Thư mục Torrent",                // 31
    u"Ẩn xuống khay",                  // 32
    u"OK",                             // 33
    u"Hủy",                            // 34
    u"Tạm dừng mục đã chọn",           // 35
    u"Tiếp tục mục đã chọn",           // 36
    u"Xem mục đã chọn",                // 37
    u"Xóa mục đã chọn",                // 38
    u"Đăng ký Torrent",                // 39
    u"Đăng ký Magnet",                 // 40
    u"Hủy đăng ký Torrent",            // 41
    u"Hủy đăng ký Magnet",             // 42
    u"Sổ đăng ký",                     // 43
    u"Mở cổng bằng UPnP",              // 44
    u"Torrent hiện có",                // 45
    u"Lọc danh sách Torrent",          // 46
    u"Lọc tệp",                        // 47
    u"Mức ưu tiên",                    // 48
    u"Sáng",                           // 49
    u"Tối",                            // 50
    u"Tệp Torrent",                    // 51
    u"Kiểu",                           // 52
    u"Đã hoàn tất",                    // 53
};
// Each table is followed by its own assertion rather than sharing one check at the end of the
// file. When UiStringTableIsComplete fails, the compiler's error therefore points at the line
// naming that exact table. Here that table is kUiStringsVietnamese. The failure is reported at
// compile time, and nothing has to run to find which language is at fault.
static_assert(UiStringTableIsComplete(kUiStringsVietnamese));

// Korean (primary language id 18).
constexpr UiStringTable kUiStringsKorean = {
    u"",                   // 0
    u"Harrowmere",         // 1
    u"아니요",             // 2
    u"예",                 // 3
    u"꺼짐",               // 4
    u"낮음",               // 5
    u"높음",               // 6
    u"보통",               // 7
    u"기본값",             // 8
    u"파일",               // 9
    u"크기",               // 10
    u"정보",               // 11
    u"마그넷 링크",        // 12
    u"Torrent 폴더 선택:", // 13
    u"TCP 포트",           // 14
    // 15
    u"Harrowmere가 트레이로 최소화됩니다. "
    u"복원하려면 트레이 아이콘을 클릭하세요",
    u"확실합니까?",                      // 16
    u"Torrent 완료",                     // 17
    u"%s 검사 중...",                    // 18
    u"[%s] %s 검사 중...",               // 19
    u"악성 프로그램 발견: %s",           // 20
    u"%s 검사를 완료했습니다.",          // 21
    u"Harrowmere가 이미 실행 중입니다.", // 22
    u"열기",                             // 23
    u"Magnet",                           // 24
    u"설정",                             // 25
    u"선택",                             // 26
    u"모두",                             // 27
    u"없음",                             // 28
    u"도움말",                           // 29
    u"Torrent 활동",                     // 30
    u"Torrent 폴더",                     // 31
    u"트레이로 숨기기",                  // 32
    u"확인",                             // 33
    u"취소",                             // 34
    u"선택 항목 일시 중지",              // 35
    u"선택 항목 다시 시작",              // 36
    u"선택 항목 보기",                   // 37
    u"선택 항목 삭제",                   // 38
    u"Torrent 등록",                     // 39
    u"Magnet 등록",                      // 40
    u"Torrent 등록 해제",                // 41
    u"Magnet 등록 해제",                 // 42
    u"레지스트리",                       // 43
    u"UPnP로 포트 열기",                 // 44
    u"기존 Torrent",                     // 45
    u"Torrent 목록 필터",                // 46
    u"파일 필터",                        // 47
    u"우선순위",                         // 48
    u"밝게",                             // 49
    u"어둡게",                           // 50
    u"Torrent 파일",                     // 51
    u"스타일",                           // 52
    u"완료됨",                           // 53
};
// kUiStringsKorean gets the same compile-time check as the six tables above it. A table added to
// this file is checked only if it is given its own static_assert of this form. The language ids in
// the heading comments are only comments: nothing in this file ties a table to an id, so changing
// a heading changes nothing in the build.
static_assert(UiStringTableIsComplete(kUiStringsKorean));
