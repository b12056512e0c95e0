// The connection ids of the window's markup by the element that carries each one: the markup
// numbers its elements (x:ConnectionId) and every table of the glue names them here, so that a
// number stands in one place only. Each row: the name, the number in the markup, and the
// markup tag (without its namespace prefix) of the element that carries it.
#pragma once

#include <cstdint>

namespace markup {

// Each row is X(name, number, tag), and every table that needs the ids expands this list with its
// own X. The numbers must equal the markup's x:ConnectionId values; they run from 1 without gaps,
// in row order. The enumerator expansion below uses only the name and the number, so the tag
// column has no effect on the enum. To add a row, append it with the next number and move
// kLastConnectionId if the new row becomes the highest. Renaming a row renames the enumerator that
// kEventRows, the template shapes and the switches name.
#define HARROWMERE_CONNECTION_IDS(X)                                                               \
    X(Window, 1, Window)                                                                           \
    X(NavView, 2, NavigationView)                                                                  \
    X(FolderEntryTemplate, 3, DataTemplate)                                                        \
    X(FolderEntryRoot, 4, Grid)                                                                    \
    X(FolderEntryColor, 5, Rectangle)                                                              \
    X(FolderEntryName, 6, TextBlock)                                                               \
    X(FolderEntrySecondText, 7, TextBlock)                                                         \
    X(ButtonTorrents, 8, NavigationViewItem)                                                       \
    X(ButtonFolders, 9, NavigationViewItem)                                                        \
    X(ContentFrame, 10, ContentControl)                                                            \
    X(Input1, 11, ContentDialog)                                                                   \
    X(YesNo1, 12, ContentDialog)                                                                   \
    X(Info1, 13, ContentDialog)                                                                    \
    X(PageTorrents, 14, Grid)                                                                      \
    X(Grid3, 15, Grid)                                                                             \
    X(PageSettings, 16, Grid)                                                                      \
    X(FileRowTemplate, 17, DataTemplate)                                                           \
    X(FileRowRoot, 18, ListViewItem)                                                               \
    X(FileRowColor, 19, Rectangle)                                                                 \
    X(FileRowName, 20, TextBlock)                                                                  \
    X(FileRowSecondText, 21, TextBlock)                                                            \
    X(TorrentRowTemplate, 22, DataTemplate)                                                        \
    X(TorrentRowRoot, 23, ListViewItem)                                                            \
    X(TorrentRowColor, 24, Rectangle)                                                              \
    X(TorrentRowName, 25, TextBlock)                                                               \
    X(TorrentRowProgress, 26, ProgressBar)                                                         \
    X(TorrentRowSize, 27, TextBlock)                                                               \
    X(Grid1, 28, Grid)                                                                             \
    X(ListColumn, 29, ColumnDefinition)                                                            \
    X(Splitter, 30, Resizer)                                                                       \
    X(FileBar, 31, Grid)                                                                           \
    X(TorrentFilesInfo, 32, InfoBar)                                                               \
    X(FileFilter, 33, TextBox)                                                                     \
    X(List2, 34, ListView)                                                                         \
    X(FileSelectMenu, 35, MenuBarItem)                                                             \
    X(FilePriorityMenu, 36, MenuBarItem)                                                           \
    X(PriorityOffMenuItem, 37, MenuFlyoutItem)                                                     \
    X(PriorityLowMenuItem, 38, MenuFlyoutItem)                                                     \
    X(PriorityNormalMenuItem, 39, MenuFlyoutItem)                                                  \
    X(PriorityHighMenuItem, 40, MenuFlyoutItem)                                                    \
    X(SelectAllFilesMenuItem, 41, MenuFlyoutItem)                                                  \
    X(SelectNoFilesMenuItem, 42, MenuFlyoutItem)                                                   \
    X(TorrentFilter, 43, TextBox)                                                                  \
    X(List1, 44, ListView)                                                                         \
    X(ExistingTorrentsInfo, 45, InfoBar)                                                           \
    X(List3, 46, ListView)                                                                         \
    X(LanguageList, 47, ComboBox)                                                                  \
    X(TorrentDirectoryInfo, 48, InfoBar)                                                           \
    X(TorrentDirectoryButton, 49, Button)                                                          \
    X(TcpPortInfo, 50, InfoBar)                                                                    \
    X(TCPPortButton, 51, Button)                                                                   \
    X(UpnpCheckBox, 52, CheckBox)                                                                  \
    X(SelectMenu, 53, MenuBarItem)                                                                 \
    X(RegistryMenu, 54, MenuBarItem)                                                               \
    X(HelpMenu, 55, MenuBarItem)                                                                   \
    X(AboutMenuItem, 56, MenuFlyoutItem)                                                           \
    X(RegisterTorrentMenuItem, 57, MenuFlyoutItem)                                                 \
    X(RegisterMagnetMenuItem, 58, MenuFlyoutItem)                                                  \
    X(UnregisterTorrentMenuItem, 59, MenuFlyoutItem)                                               \
    X(UnregisterMagnetMenuItem, 60, MenuFlyoutItem)                                                \
    X(SelectCompletedMenuItem, 61, MenuFlyoutItem)                                                 \
    X(SelectAllMenuItem, 62, MenuFlyoutItem)                                                       \
    X(SelectNoneMenuItem, 63, MenuFlyoutItem)                                                      \
    X(PauseSelectedMenuItem, 64, MenuFlyoutItem)                                                   \
    X(ResumeSelectedMenuItem, 65, MenuFlyoutItem)                                                  \
    X(ViewSelectedMenuItem, 66, MenuFlyoutItem)                                                    \
    X(DeleteSelectedMenuItem, 67, MenuFlyoutItem)                                                  \
    X(OpenMenuItem, 68, MenuFlyoutItem)                                                            \
    X(MagnetMenuItem, 69, MenuFlyoutItem)                                                          \
    X(SettingsMenuItem, 70, MenuFlyoutItem)                                                        \
    X(Info2, 71, InfoBar)                                                                          \
    X(Info3, 72, TextBlock)                                                                        \
    X(YesNo2, 73, InfoBar)                                                                         \
    X(YesNo3, 74, TextBlock)                                                                       \
    X(Input2, 75, InfoBar)                                                                         \
    X(Input3, 76, TextBox)                                                                         \
    X(ButtonStyle, 77, NavigationViewItem)                                                         \
    X(ButtonHide, 78, NavigationViewItem)                                                          \
    X(DefaultThemeMenuItem, 79, MenuFlyoutItem)                                                    \
    X(LightThemeMenuItem, 80, MenuFlyoutItem)                                                      \
    X(DarkThemeMenuItem, 81, MenuFlyoutItem)

// The underlying type matches the std::int32_t the loader passes, so NumberOf converts without
// loss and compares directly with the loader's number. The enum itself would accept two rows with
// the same number. However, the case labels in MakeBindingConnector and MakeItemTemplateBindings
// would then refuse to compile wherever both rows are used.
enum class ConnectionId : std::int32_t {
// Each row becomes a single enumerator. For example, X(NavView, 2, NavigationView) becomes NavView
// = 2, and the tag is dropped. The trailing comma after the last row is allowed inside an enum.
#define HARROWMERE_CONNECTION_ID_ENUMERATOR(name, number, tag) name = number,
    // The macro is undefined right after this use, so other expansions can define their own X
    // under any name without clashing.
    HARROWMERE_CONNECTION_IDS(HARROWMERE_CONNECTION_ID_ENUMERATOR)
#undef HARROWMERE_CONNECTION_ID_ENUMERATOR
};

// The number the markup and the loader use.
constexpr std::int32_t NumberOf(ConnectionId id) {
    // Being constexpr lets this conversion appear in case labels and other constant expressions,
    // such as the switches over connection ids. NumberOf(ConnectionId::Window) is 1 and
    // NumberOf(ConnectionId::DarkThemeMenuItem) is 81.
    return static_cast<std::int32_t>(id);
}

// The highest connection id of the window's markup.
inline constexpr ConnectionId kLastConnectionId = ConnectionId::DarkThemeMenuItem;

} // namespace markup
