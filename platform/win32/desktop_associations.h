// The desktop's side of the registered URL protocols and file types.
//
// The Windows shell reads its associations from Software\Classes; a Linux
// desktop reads desktop entries (applications/*.desktop) and the
// default-application list (mimeapps.list). After a change under
// Software\Classes of a hive, SyncDesktopAssociations writes, for each class
// there that has an open command:
//   - a URL protocol (a key with the "URL Protocol" value): a desktop entry
//     "<program>-<protocol>.desktop" declaring x-scheme-handler/<protocol>, its
//     Exec line taking the URL (%u);
//   - a file type (".ext" whose default value names a class with an open
//     command, for the extensions whose media type is known): a desktop entry
//     "<program>-<class>.desktop" declaring the media types, taking a path (%f);
// and makes each entry the default application of its types, ahead of the
// handlers the user had. Entries it wrote earlier that are no longer
// registered are removed, with their defaults. It touches only the entries it
// wrote (marked X-Registry-Class) and, in the default list, only its own ids;
// the list keeps its file mode, and a list kept elsewhere through a link is
// changed where it lives. False when an entry or the list could not be written
// (a list that is there but is no readable file is left as it is).
//
// Per user: $XDG_DATA_HOME/applications and $XDG_CONFIG_HOME/mimeapps.list.
// Machine-wide: /usr/local/share/applications and /etc/xdg/mimeapps.list.
#pragma once

#include "win32/registry_storage.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace win32 {

bool SyncDesktopAssociations(RegistryScope scope);

std::string DesktopApplicationsFolder(RegistryScope scope);
std::string DefaultApplicationsListPath(RegistryScope scope);

// The media type of a file extension (".torrent"), if known.
std::optional<std::string> MediaTypeOfExtension(const std::string& extension);

// Turns a registry open command ("\"/usr/bin/app\" \"%1\"") into the value of a
// desktop entry's Exec key: the program and its arguments each quoted by the
// Desktop Entry rules, "%1" replaced by fieldCode ("%u" or "%f"), then escaped
// as a desktop entry string. Empty when the command names no program.
std::string DesktopExecValue(const std::string& command, const std::string& fieldCode);
// The program of a registry open command (its first argument).
std::string CommandProgram(const std::string& command);
// Escapes a text as a desktop entry string value (\\, \n, \t, \r, leading \s).
std::string EscapeDesktopString(const std::string& text);

// A default-application list's text with its [Default Applications] groups
// brought in line, the XDG way: every line of each group (a list may hold the
// group more than once) that names a media type of defaults names its desktop
// entry id first, the user's other handlers after it as they were written; a
// type that no line names gets a line at the end of the first group (or of a
// new group). Every other line loses the ids in ownIds (and goes when none is
// left, as does a group that is left without lines that way, with the blank
// line that set it apart). Everything else is kept as it was: comments, the
// line breaks ("\n" or "\r\n"; added lines take the text's own) and the text's
// last line break (or its absence), so taking ours out again gives the list
// back as it was before, byte for byte.
std::string UpdateDefaultApplications(const std::string& text,
                                      const std::map<std::string, std::string>& defaults,
                                      const std::set<std::string>& ownIds);

} // namespace win32
