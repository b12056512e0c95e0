// Built-in UI texts of the European languages, one table per language, indexed by text id.
// The English table is the reference; every other table translates it id by id, keeping
// the product name, the "%s" placeholders and the fixed words where they belong.
#include "core/ui_strings.h"

// English (every language without its own table).
constexpr UiStringTable kUiStringsEnglish = {
    u"",                          // 0
    u"Harrowmere",                // 1
    u"No",                        // 2
    u"Yes",                       // 3
    u"Off",                       // 4
    u"Low",                       // 5
    u"High",                      // 6
    u"Normal",                    // 7
    u"Default",                   // 8
    u"File",                      // 9
    u"Size",                      // 10
    u"About",                     // 11
    u"Magnet Link",               // 12
    u"Pick a Torrent directory:", // 13
    u"TCP Port",                  // 14
    // 15
    u"Harrowmere will minimize to tray. "
    u"Click the tray icon to restore",
    u"Are you sure?",                  // 16
    u"Torrent Finished",               // 17
    u"Scanning %s...",                 // 18
    u"Scanning [%s] %s...",            // 19
    u"Found malware  %s",              // 20
    u"Scanning %s finished.",          // 21
    u"Harrowmere is already running.", // 22
    u"Open",                           // 23
    u"Magnet",                         // 24
    u"Settings",                       // 25
    u"Select",                         // 26
    u"All",                            // 27
    u"None",                           // 28
    u"Help",                           // 29
    u"Torrent Activity",               // 30
    u"Torrent Directory",              // 31
    u"Hide to tray",                   // 32
    u"OK",                             // 33
    u"Cancel",                         // 34
    u"Pause selected",                 // 35
    u"Resume selected",                // 36
    u"View selected",                  // 37
    u"Delete selected",                // 38
    u"Register Torrent",               // 39
    u"Register Magnet",                // 40
    u"Unregister Torrent",             // 41
    u"Unregister Magnet",              // 42
    u"Registry",                       // 43
    u"Open port with UPnP",            // 44
    u"Existing Torrents",              // 45
    u"Filter Torrent List",            // 46
    u"Filter Files",                   // 47
    u"Priority",                       // 48
    u"Light",                          // 49
    u"Dark",                           // 50
    u"Torrent files",                  // 51
    u"Style",                          // 52
    u"Completed",                      // 53
};
// Each table here has exactly kUiStringCount (54) slots, and aggregate initialization sets any
// slot with no text to nullptr, so dropping an entry leaves id 53 null and this check fails the
// build. A surplus entry fails earlier as too many initializers. Id 15 is two adjacent literals
// that the compiler joins into one text: a comma between them would make 55 entries and break the
// build. Only null slots are checked here, not order or placeholders. UiStringTableFor returns
// this table for every primary id not listed in kUiLanguageIds, including the unset value
// 0xFFFFFFFF that a LANG of -1 gives.
static_assert(UiStringTableIsComplete(kUiStringsEnglish));

// Greek (primary language id 8).
constexpr UiStringTable kUiStringsGreek = {
    u"",                         // 0
    u"Harrowmere",               // 1
    u"Όχι",                      // 2
    u"Ναι",                      // 3
    u"Ανενεργή",                 // 4
    u"Χαμηλή",                   // 5
    u"Υψηλή",                    // 6
    u"Κανονική",                 // 7
    u"Προεπιλογή",               // 8
    u"Αρχείο",                   // 9
    u"Μέγεθος",                  // 10
    u"Πληροφορίες",              // 11
    u"Σύνδεσμος Magnet",         // 12
    u"Επιλέξτε φάκελο Torrent:", // 13
    u"Θύρα TCP",                 // 14
    // 15
    u"Το Harrowmere θα ελαχιστοποιηθεί στην περιοχή ειδοποιήσεων. "
    u"Κάντε κλικ στο εικονίδιο της περιοχής ειδοποιήσεων για επαναφορά",
    u"Είστε σίγουροι;",                    // 16
    u"Το Torrent ολοκληρώθηκε",            // 17
    u"Σάρωση %s...",                       // 18
    u"Σάρωση [%s] %s...",                  // 19
    u"Βρέθηκε κακόβουλο λογισμικό: %s",    // 20
    u"Η σάρωση του %s ολοκληρώθηκε.",      // 21
    u"Το Harrowmere εκτελείται ήδη.",      // 22
    u"Άνοιγμα",                            // 23
    u"Magnet",                             // 24
    u"Ρυθμίσεις",                          // 25
    u"Επιλογή",                            // 26
    u"Όλα",                                // 27
    u"Κανένα",                             // 28
    u"Βοήθεια",                            // 29
    u"Δραστηριότητα Torrent",              // 30
    u"Φάκελος Torrent",                    // 31
    u"Απόκρυψη στην περιοχή ειδοποιήσεων", // 32
    u"OK",                                 // 33
    u"Άκυρο",                              // 34
    u"Παύση επιλεγμένων",                  // 35
    u"Συνέχιση επιλεγμένων",               // 36
    u"Προβολή επιλεγμένων",                // 37
    u"Διαγραφή επιλεγμένων",               // 38
    u"Καταχώριση Torrent",                 // 39
    u"Καταχώριση Magnet",                  // 40
    u"Κατάργηση καταχώρισης Torrent",      // 41
    u"Κατάργηση καταχώρισης Magnet",       // 42
    u"Μητρώο",                             // 43
    u"Άνοιγμα θύρας μέσω UPnP",            // 44
    u"Υπάρχοντα Torrent",                  // 45
    u"Φιλτράρισμα λίστας Torrent",         // 46
    u"Φιλτράρισμα αρχείων",                // 47
    u"Προτεραιότητα",                      // 48
    u"Φωτεινό",                            // 49
    u"Σκούρο",                             // 50
    u"Αρχεία Torrent",                     // 51
    u"Στυλ",                               // 52
    u"Ολοκληρωμένα",                       // 53
};
// Greek is primary id 8, the first entry of kUiLanguageIds, so UiStringTableFor reaches it at
// index 0 through kLanguageTables[0]. The check runs at compile time only because this definition
// is constexpr and visible in this file; ui_strings.cpp sees the tables only as extern const.
// Because ui_strings.h declares every table extern first, this constexpr definition keeps external
// linkage instead of the internal linkage a plain namespace-scope const would get. That is what
// lets ui_strings.cpp take its address. A null slot here would make UiString hand back nullptr for
// that id.
static_assert(UiStringTableIsComplete(kUiStringsGreek));

// German (primary language id 7).
constexpr UiStringTable kUiStringsGerman = {
    u"",                          // 0
    u"Harrowmere",                // 1
    u"Nein",                      // 2
    u"Ja",                        // 3
    u"Aus",                       // 4
    u"Niedrig",                   // 5
    u"Hoch",                      // 6
    u"Normal",                    // 7
    u"Standard",                  // 8
    u"Datei",                     // 9
    u"Größe",                     // 10
    u"Info",                      // 11
    u"Magnet-Link",               // 12
    u"Torrent-Ordner auswählen:", // 13
    u"TCP-Port",                  // 14
    // 15
    u"Harrowmere wird in den Infobereich minimiert. "
    u"Klicken Sie auf das Symbol im Infobereich, um das Fenster wiederherzustellen",
    u"Sind Sie sicher?",                    // 16
    u"Torrent abgeschlossen",               // 17
    u"%s wird gescannt...",                 // 18
    u"[%s] %s wird gescannt...",            // 19
    u"Schadsoftware gefunden: %s",          // 20
    u"Scan von %s abgeschlossen.",          // 21
    u"Harrowmere wird bereits ausgeführt.", // 22
    u"Öffnen",                              // 23
    u"Magnet",                              // 24
    u"Einstellungen",                       // 25
    u"Auswählen",                           // 26
    u"Alle",                                // 27
    u"Keine",                               // 28
    u"Hilfe",                               // 29
    u"Torrent-Aktivität",                   // 30
    u"Torrent-Ordner",                      // 31
    u"In den Infobereich minimieren",       // 32
    u"OK",                                  // 33
    u"Abbrechen",                           // 34
    u"Auswahl anhalten",                    // 35
    u"Auswahl fortsetzen",                  // 36
    u"Auswahl anzeigen",                    // 37
    u"Auswahl löschen",                     // 38
    u"Torrent registrieren",                // 39
    u"Magnet registrieren",                 // 40
    u"Torrent-Registrierung aufheben",      // 41
    u"Magnet-Registrierung aufheben",       // 42
    u"Registrierung",                       // 43
    u"Port per UPnP öffnen",                // 44
    u"Vorhandene Torrents",                 // 45
    u"Torrent-Liste filtern",               // 46
    u"Dateien filtern",                     // 47
    u"Priorität",                           // 48
    u"Hell",                                // 49
    u"Dunkel",                              // 50
    u"Torrent-Dateien",                     // 51
    u"Stil",                                // 52
    u"Abgeschlossene",                      // 53
};
// German is primary id 7, at index 1 of both kUiLanguageIds and kLanguageTables, so the order of
// those two arrays, not this file's order, decides the match. Id 19 keeps both %s placeholders in
// the English order, bracketed one first, even though the verb moves to the end. The sentence is
// reordered around the placeholders rather than swapping them. The same holds for ids 18, 20 and
// 21 with one %s each. None of that is verified here; the check only rejects a null slot, so
// placeholder count and order rest on the text itself.
static_assert(UiStringTableIsComplete(kUiStringsGerman));

// French (primary language id 12).
constexpr UiStringTable kUiStringsFrench = {
    u"",                                     // 0
    u"Harrowmere",                           // 1
    u"Non",                                  // 2
    u"Oui",                                  // 3
    u"Désactivé",                            // 4
    u"Faible",                               // 5
    u"Élevé",                                // 6
    u"Normal",                               // 7
    u"Par défaut",                           // 8
    u"Fichier",                              // 9
    u"Taille",                               // 10
    u"À propos",                             // 11
    u"Lien magnet",                          // 12
    u"Choisissez le dossier des torrents :", // 13
    u"Port TCP",                             // 14
    // 15
    u"Harrowmere va être réduit dans la zone de notification. "
    u"Cliquez sur l’icône de la zone de notification pour le restaurer",
    u"Êtes-vous sûr ?",                           // 16
    u"Torrent terminé",                           // 17
    u"Analyse de %s...",                          // 18
    u"Analyse de [%s] %s...",                     // 19
    u"Logiciel malveillant détecté : %s",         // 20
    u"Analyse de %s terminée.",                   // 21
    u"Harrowmere est déjà en cours d’exécution.", // 22
    u"Ouvrir",                                    // 23
    u"Magnet",                                    // 24
    u"Paramètres",                                // 25
    u"Sélectionner",                              // 26
    u"Tout",                                      // 27
    u"Aucun",                                     // 28
    u"Aide",                                      // 29
    u"Activité des torrents",                     // 30
    u"Dossier des torrents",                      // 31
    u"Réduire dans la zone de notification",      // 32
    u"OK",                                        // 33
    u"Annuler",                                   // 34
    u"Suspendre la sélection",                    // 35
    u"Reprendre la sélection",                    // 36
    u"Afficher la sélection",                     // 37
    u"Supprimer la sélection",                    // 38
    u"Associer les torrents",                     // 39
    u"Associer les liens magnet",                 // 40
    u"Dissocier les torrents",                    // 41
    u"Dissocier les liens magnet",                // 42
    u"Registre",                                  // 43
    u"Ouvrir le port avec UPnP",                  // 44
    u"Torrents existants",                        // 45
    u"Filtrer la liste des torrents",             // 46
    u"Filtrer les fichiers",                      // 47
    u"Priorité",                                  // 48
    u"Clair",                                     // 49
    u"Sombre",                                    // 50
    u"Fichiers torrent",                          // 51
    u"Style",                                     // 52
    u"Terminés",                                  // 53
};
// French is primary id 12, at index 2 of kUiLanguageIds. The texts use a space before colon and
// question mark (ids 13, 16, 20) and a typographic apostrophe in ids 15 and 22. These are plain
// UTF-16 characters in a u"" literal and change nothing in lookup. Ids 39 to 42, which English
// words as register and unregister, are worded here as associate and dissociate. Each still sits
// at the same id as its English entry. A missing or extra entry anywhere shifts nothing silently,
// since it fails this check or the initializer count.
static_assert(UiStringTableIsComplete(kUiStringsFrench));

// Spanish (primary language id 10).
constexpr UiStringTable kUiStringsSpanish = {
    u"",                               // 0
    u"Harrowmere",                     // 1
    u"No",                             // 2
    u"Sí",                             // 3
    u"Desactivada",                    // 4
    u"Baja",                           // 5
    u"Alta",                           // 6
    u"Normal",                         // 7
    u"Predeterminado",                 // 8
    u"Archivo",                        // 9
    u"Tamaño",                         // 10
    u"Acerca de",                      // 11
    u"Enlace magnet",                  // 12
    u"Elija una carpeta de torrents:", // 13
    u"Puerto TCP",                     // 14
    // 15
    u"Harrowmere se minimizará en la bandeja del sistema. "
    u"Haga clic en el icono de la bandeja para restaurarlo",
    u"¿Está seguro?",                     // 16
    u"Torrent finalizado",                // 17
    u"Analizando %s...",                  // 18
    u"Analizando [%s] %s...",             // 19
    u"Se encontró malware: %s",           // 20
    u"Análisis de %s finalizado.",        // 21
    u"Harrowmere ya se está ejecutando.", // 22
    u"Abrir",                             // 23
    u"Magnet",                            // 24
    u"Configuración",                     // 25
    u"Seleccionar",                       // 26
    u"Todos",                             // 27
    u"Ninguno",                           // 28
    u"Ayuda",                             // 29
    u"Actividad de torrents",             // 30
    u"Carpeta de torrents",               // 31
    u"Ocultar en la bandeja",             // 32
    u"OK",                                // 33
    u"Cancelar",                          // 34
    u"Pausar seleccionados",              // 35
    u"Reanudar seleccionados",            // 36
    u"Ver seleccionados",                 // 37
    u"Eliminar seleccionados",            // 38
    u"Registrar Torrent",                 // 39
    u"Registrar Magnet",                  // 40
    u"Anular registro de Torrent",        // 41
    u"Anular registro de Magnet",         // 42
    u"Registro",                          // 43
    u"Abrir puerto con UPnP",             // 44
    u"Torrents existentes",               // 45
    u"Filtrar lista de torrents",         // 46
    u"Filtrar archivos",                  // 47
    u"Prioridad",                         // 48
    u"Claro",                             // 49
    u"Oscuro",                            // 50
    u"Archivos torrent",                  // 51
    u"Estilo",                            // 52
    u"Completados",                       // 53
};
// Spanish is primary id 10, found at index 4 of kUiLanguageIds. Index 3 in between is id 4, whose
// table is defined outside this file and referenced only through its extern declaration. Ids 16
// and 3 start with an inverted question mark and an accented letter. These are single char16_t
// units in the literal, so UiString still returns a zero-terminated pointer to static storage
// valid for the whole process. Id 33 stays "OK" and id 24 stays "Magnet" as in English, and the
// product name at id 1 is never translated.
static_assert(UiStringTableIsComplete(kUiStringsSpanish));

// Russian (primary language id 25).
constexpr UiStringTable kUiStringsRussian = {
    u"",                              // 0
    u"Harrowmere",                    // 1
    u"Нет",                           // 2
    u"Да",                            // 3
    u"Отключен",                      // 4
    u"Низкий",                        // 5
    u"Высокий",                       // 6
    u"Обычный",                       // 7
    u"По умолчанию",                  // 8
    u"Файл",                          // 9
    u"Размер",                        // 10
    u"О программе",                   // 11
    u"Magnet-ссылка",                 // 12
    u"Выберите папку для торрентов:", // 13
    u"TCP-порт",                      // 14
    // 15
    u"Harrowmere будет свернут в область уведомлений. "
    u"Щелкните значок в области уведомлений, чтобы восстановить окно",
    u"Вы уверены?",                          // 16
    u"Загрузка Torrent завершена",           // 17
    u"Проверка %s...",                       // 18
    u"Проверка [%s] %s...",                  // 19
    u"Обнаружена вредоносная программа: %s", // 20
    u"Проверка %s завершена.",               // 21
    u"Harrowmere уже запущен.",              // 22
    u"Открыть",                              // 23
    u"Magnet",                               // 24
    u"Настройки",                            // 25
    u"Выбрать",                              // 26
    u"Все",                                  // 27
    u"Ничего",                               // 28
    u"Справка",                              // 29
    u"Активность торрентов",                 // 30
    u"Папка торрентов",                      // 31
    u"Свернуть в область уведомлений",       // 32
    u"OK",                                   // 33
    u"Отмена",                               // 34
    u"Приостановить выбранные",              // 35
    u"Возобновить выбранные",                // 36
    u"Просмотреть выбранные",                // 37
    u"Удалить выбранные",                    // 38
    u"Зарегистрировать Torrent",             // 39
    u"Зарегистрировать Magnet",              // 40
    u"Отменить регистрацию Torrent",         // 41
    u"Отменить регистрацию Magnet",          // 42
    u"Реестр",                               // 43
    u"Открыть порт через UPnP",              // 44
    u"Имеющиеся торренты",                   // 45
    u"Фильтр списка торрентов",              // 46
    u"Фильтр файлов",                        // 47
    u"Приоритет",                            // 48
    u"Светлая",                              // 49
    u"Темная",                               // 50
    u"Торрент-файлы",                        // 51
    u"Стиль",                                // 52
    u"Завершенные",                          // 53
};
// Russian is primary id 25, at index 7 of kUiLanguageIds. Most entries are Cyrillic while Latin
// fixed words such as Torrent, Magnet, TCP, UPnP and OK are kept inside them. This is possible
// because a u"" literal mixes both scripts in one UTF-16 string. Entry 15, like every other
// table's, is split over two literals joined at compile time into one text. This check sees only
// the single joined pointer and reports it non-null. It cannot tell whether the join happened as
// intended, but a stray comma would change the count and stop the build.
static_assert(UiStringTableIsComplete(kUiStringsRussian));

// Turkish (primary language id 31).
constexpr UiStringTable kUiStringsTurkish = {
    u"",                           // 0
    u"Harrowmere",                 // 1
    u"Hayır",                      // 2
    u"Evet",                       // 3
    u"Kapalı",                     // 4
    u"Düşük",                      // 5
    u"Yüksek",                     // 6
    u"Normal",                     // 7
    u"Varsayılan",                 // 8
    u"Dosya",                      // 9
    u"Boyut",                      // 10
    u"Hakkında",                   // 11
    u"Magnet bağlantısı",          // 12
    u"Bir Torrent klasörü seçin:", // 13
    u"TCP bağlantı noktası",       // 14
    // 15
    u"Harrowmere sistem tepsisine küçültülecek. "
    u"Geri yüklemek için tepsi simgesine tıklayın",
    u" Emin misiniz?",                    // 16
    u"Torrent Tamamlandı",                // 17
    u"%s taranıyor...",                   // 18
    u"[%s] %s taranıyor...",              // 19
    u"%s kötü amaçlı yazılım bulundu",    // 20
    u"%s taraması tamamlandı.",           // 21
    u"Harrowmere zaten çalışıyor.",       // 22
    u"Aç",                                // 23
    u"Magnet",                            // 24
    u"Ayarlar",                           // 25
    u"Seç",                               // 26
    u"Tümü",                              // 27
    u"Hiçbiri",                           // 28
    u"Yardım",                            // 29
    u"Torrent Etkinliği",                 // 30
    u"Torrent Klasörü",                   // 31
    u"Tepsiye gizle",                     // 32
    u"Tamam",                             // 33
    u"İptal",                             // 34
    u"Seçilenleri duraklat",              // 35
    u"Seçilenleri sürdür",                // 36
    u"Seçilenleri görüntüle",             // 37
    u"Seçilenleri sil",                   // 38
    u"Torrent'i ilişkilendir",            // 39
    u"Magnet'i ilişkilendir",             // 40
    u"Torrent ilişkilendirmesini kaldır", // 41
    u"Magnet ilişkilendirmesini kaldır",  // 42
    u"Kayıt Defteri",                     // 43
    u"Bağlantı noktasını UPnP ile aç",    // 44
    u"Mevcut Torrentler",                 // 45
    u"Torrent listesini filtrele",        // 46
    u"Dosyaları filtrele",                // 47
    u"Öncelik",                           // 48
    u"Açık",                              // 49
    u"Koyu",                              // 50
    u"Torrent dosyaları",                 // 51
    u"Stil",                              // 52
    u"Tamamlananlar",                     // 53
};
// Turkish is primary id 31, at index 10 of kUiLanguageIds. Here id 20 puts its one %s before the
// words instead of after, which keeps a single placeholder and so takes the same one argument as
// English. Id 16 begins with a space; the check ignores content and passes any non-null text,
// including leading spaces or an empty string. Id 33 is translated rather than kept as "OK",
// unlike the other tables in this file. Ids 39 and 40 use an apostrophe inside the word, which is
// an ordinary character here.
static_assert(UiStringTableIsComplete(kUiStringsTurkish));

// Romanian (primary language id 24).
constexpr UiStringTable kUiStringsRomanian = {
    u"",                                  // 0
    u"Harrowmere",                        // 1
    u"Nu",                                // 2
    u"Da",                                // 3
    u"Dezactivat",                        // 4
    u"Scăzut",                            // 5
    u"Ridicat",                           // 6
    u"Normal",                            // 7
    u"Implicit",                          // 8
    u"Fișier",                            // 9
    u"Dimensiune",                        // 10
    u"Despre",                            // 11
    u"Link magnet",                       // 12
    u"Alegeți un dosar pentru torrente:", // 13
    u"Port TCP",                          // 14
    // 15
    u"Harrowmere va fi minimizat în zona de notificare. "
    u"Faceți clic pe pictograma din zona de notificare pentru a-l restaura",
    u"Sunteți sigur?",                         // 16
    u"Torrent finalizat",                      // 17
    u"Se scanează %s...",                      // 18
    u"Se scanează [%s] %s...",                 // 19
    u"S-a găsit software rău intenționat: %s", // 20
    u"Scanarea %s s-a încheiat.",              // 21
    u"Harrowmere rulează deja.",               // 22
    u"Deschidere",                             // 23
    u"Magnet",                                 // 24
    u"Setări",                                 // 25
    u"Selectare",                              // 26
    u"Toate",                                  // 27
    u"Niciunul",                               // 28
    u"Ajutor",                                 // 29
    u"Activitate torrente",                    // 30
    u"Dosar torrente",                         // 31
    u"Ascundere în zona de notificare",        // 32
    u"OK",                                     // 33
    u"Anulare",                                // 34
    u"Întrerupere selecție",                   // 35
    u"Reluare selecție",                       // 36
    u"Vizualizare selecție",                   // 37
    u"Ștergere selecție",                      // 38
    u"Înregistrare Torrent",                   // 39
    u"Înregistrare Magnet",                    // 40
    u"Anulare înregistrare Torrent",           // 41
    u"Anulare înregistrare Magnet",            // 42
    u"Registru",                               // 43
    u"Deschidere port prin UPnP",              // 44
    u"Torrente existente",                     // 45
    u"Filtrare listă torrente",                // 46
    u"Filtrare fișiere",                       // 47
    u"Prioritate",                             // 48
    u"Luminos",                                // 49
    u"Întunecat",                              // 50
    u"Fișiere torrent",                        // 51
    u"Stil",                                   // 52
    u"Finalizate",                             // 53
};
// Romanian is primary id 24, at index 11 of kUiLanguageIds. The letters with comma below in ids 9,
// 20, 38 and 47 are single UTF-16 units, so their byte length differs from the English text with
// no effect on lookup, which indexes by id and never by length. All 54 slots are filled, from the
// empty text at 0 to "Finalizate" at 53. The check confirms that none is null. UiString bounds the
// id against kUiStringCount before indexing, so an id of 54 or more never reaches this table.
static_assert(UiStringTableIsComplete(kUiStringsRomanian));

// Portuguese (primary language id 22).
constexpr UiStringTable kUiStringsPortuguese = {
    u"",                               // 0
    u"Harrowmere",                     // 1
    u"Não",                            // 2
    u"Sim",                            // 3
    u"Desativada",                     // 4
    u"Baixa",                          // 5
    u"Alta",                           // 6
    u"Normal",                         // 7
    u"Predefinição",                   // 8
    u"Ficheiro",                       // 9
    u"Tamanho",                        // 10
    u"Acerca de",                      // 11
    u"Ligação magnet",                 // 12
    u"Escolha uma pasta de torrents:", // 13
    u"Porta TCP",                      // 14
    // 15
    u"O Harrowmere será minimizado para a área de notificação. "
    u"Clique no ícone da área de notificação para o restaurar",
    u"Tem a certeza?",                    // 16
    u"Torrent Concluído",                 // 17
    u"A analisar %s...",                  // 18
    u"A analisar [%s] %s...",             // 19
    u"Software maligno encontrado: %s",   // 20
    u"Análise de %s concluída.",          // 21
    u"O Harrowmere já está em execução.", // 22
    u"Abrir",                             // 23
    u"Magnet",                            // 24
    u"Definições",                        // 25
    u"Selecionar",                        // 26
    u"Todos",                             // 27
    u"Nenhum",                            // 28
    u"Ajuda",                             // 29
    u"Atividade de torrents",             // 30
    u"Pasta de torrents",                 // 31
    u"Ocultar na área de notificação",    // 32
    u"OK",                                // 33
    u"Cancelar",                          // 34
    u"Colocar selecionados em pausa",     // 35
    u"Retomar selecionados",              // 36
    u"Ver selecionados",                  // 37
    u"Eliminar selecionados",             // 38
    u"Registar Torrent",                  // 39
    u"Registar Magnet",                   // 40
    u"Anular registo de Torrent",         // 41
    u"Anular registo de Magnet",          // 42
    u"Registo",                           // 43
    u"Abrir porta com UPnP",              // 44
    u"Torrents existentes",               // 45
    u"Filtrar lista de torrents",         // 46
    u"Filtrar ficheiros",                 // 47
    u"Prioridade",                        // 48
    u"Claro",                             // 49
    u"Escuro",                            // 50
    u"Ficheiros torrent",                 // 51
    u"Estilo",                            // 52
    u"Concluídos",                        // 53
};
// Portuguese is primary id 22, the last entry of kUiLanguageIds, at index 14. That matches the
// fifteenth and last pointer of kLanguageTables, which ui_strings.cpp keeps equal in length to
// kUiLanguageIds through its own static_assert. Adding a language means a new table here with its
// own check, an id appended to kUiLanguageIds and a pointer in the same position of
// kLanguageTables. Otherwise ids and tables pair up wrongly or the size check fails. Every text
// here is reached only through UiStringTableFor(22) after g_languageId holds 22.
static_assert(UiStringTableIsComplete(kUiStringsPortuguese));
