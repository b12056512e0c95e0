/*
 * Builds the libtorrent peers the benchmark runs. Each peer is a title plus a comma-separated
 * override string, which PeerSettings turns back into a settings_pack over libtorrent's defaults
 * through ApplyOverrides. LibtorrentWithOurTuning writes that string by walking SessionTuning with
 * a visitor. ParsePeer checks a command-line peer by building its pack once.
 */
#include "peers.h"

#include "core/session_tuning.h"

#include <sstream>
#include <stdexcept>

namespace bench {

namespace lt = libtorrent;

Peer PlainLibtorrent() {
    return {"plain libtorrent", ""};
}

Peer LibtorrentWithOurTuning() {
    Peer peer{"libtorrent + our tuning", ""};
    // Visitor for SessionTuning().for_each. Each overload writes one setting as "name:value" under
    // libtorrent's own name, so ApplyOverrides reads it back; bools become true or false, the only
    // words the switch branch there accepts.
    struct Write {
        std::string& text;
        void Add(int name, const std::string& value) const {
            text +=
                (text.empty() ? "" : ",") + std::string(lt::name_for_setting(name)) + ":" + value;
        }
        void operator()(int name, const std::string& value) const { Add(name, value); }
        void operator()(int name, int value) const { Add(name, std::to_string(value)); }
        void operator()(int name, bool value) const { Add(name, value ? "true" : "false"); }
    };
    SessionTuning().for_each(Write{peer.overrides});
    return peer;
}

Peer ParsePeer(const std::string& text) {
    auto equals = text.find('=');
    if (equals == std::string::npos)
        throw std::runtime_error("a peer is written title=name:value,...: " + text);
    Peer peer{text.substr(0, equals), text.substr(equals + 1)};
    PeerSettings(peer.overrides); // fails here, before anything runs, on a bad name or value
    return peer;
}

lt::settings_pack PeerSettings(const std::string& overrides) {
    lt::settings_pack pack;
    pack.set_str(lt::settings_pack::listen_interfaces, "0.0.0.0:0");
    ApplyOverrides(overrides, pack);
    return pack;
}

void ApplyOverrides(const std::string& overrides, lt::settings_pack& pack) {
    std::istringstream items(overrides);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item.empty())
            continue;
        auto colon = item.find(':');
        std::string name = item.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : item.substr(colon + 1);
        int setting = lt::setting_by_name(name);
        // A negative index means libtorrent knows no such name; an item with no colon is refused
        // with the same message.
        if (setting < 0 || colon == std::string::npos)
            throw std::runtime_error("not a libtorrent setting: " + item);
        // The type bits of the setting index choose the setter; anything neither string nor int is
        // taken as a switch.
        switch (setting & lt::settings_pack::type_mask) {
        case lt::settings_pack::string_type_base:
            pack.set_str(setting, value);
            break;
        case lt::settings_pack::int_type_base:
            // std::stoi throws on a value with no leading digits, as in "connections_limit:many",
            // but reads "12abc" as 12.
            pack.set_int(setting, std::stoi(value));
            break;
        default:
            if (value != "true" && value != "false")
                throw std::runtime_error("a switch is true or false: " + item);
            pack.set_bool(setting, value == "true");
        }
    }
}

} // namespace bench
