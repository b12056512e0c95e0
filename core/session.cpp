#include "core/session.h"

#include "core/adds_in_flight.h"
#include "core/session_tuning.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/upnp.h"

#include <libtorrent/alert.hpp>
#include <libtorrent/extensions/smart_ban.hpp>
#include <libtorrent/extensions/ut_metadata.hpp>
#include <libtorrent/extensions/ut_pex.hpp>
#include <libtorrent/fingerprint.hpp>
#include <libtorrent/session_params.hpp>

#include <climits>
#include <cstdint>

std::shared_ptr<libtorrent::session> g_session;

namespace {

namespace lt = libtorrent;

// KiB/s to bytes per second. The session takes a 32-bit signed rate, so larger values stop at
// its maximum instead of wrapping into a negative (unlimited) or unrelated rate.
int KibToBytes(int kib) {
    std::int64_t bytes = static_cast<std::int64_t>(kib) << 10;
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

} // namespace

lt::settings_pack SessionSettings() {
    // The tuning first: the values below are the session's own and stay as they are set here.
    lt::settings_pack pack = SessionTuning();
    pack.set_int(lt::settings_pack::alert_mask,
                 static_cast<int>(static_cast<std::uint32_t>(
                     lt::alert::error_notification | lt::alert::storage_notification |
                     lt::alert::status_notification | lt::alert::tracker_notification |
                     lt::alert::connect_notification)));
    pack.set_str(lt::settings_pack::user_agent, "Harrowmere/1.0");

    const int port = TcpPortSetting();
    if (port > 0) {
        StringPair interfaces;
        FormatW(interfaces.w, u"0.0.0.0:%u", static_cast<unsigned>(port));
        pack.set_str(lt::settings_pack::listen_interfaces, ToUtf8(interfaces));
    }

    int downloadLimit = SettingNumber(SETTING_DOWNLOADLIMIT);
    if (downloadLimit > 0)
        pack.set_int(lt::settings_pack::download_rate_limit, KibToBytes(downloadLimit));
    int uploadLimit = SettingNumber(SETTING_UPLOADLIMIT);
    if (uploadLimit > 0)
        pack.set_int(lt::settings_pack::upload_rate_limit, KibToBytes(uploadLimit));

    pack.set_str(lt::settings_pack::peer_fingerprint, lt::generate_fingerprint("HM", 1, 0, 0, 0));
    return pack;
}

void StartSession() {
    lt::settings_pack pack = SessionSettings();
    RefreshPortMapping();
    // Start from an empty plugin list: the three extensions are added below, once each, in
    // this order (the default list would hold them already and they would run twice).
    lt::session_params params(std::move(pack), {});
    ForgetAddsInFlight();
    g_session = std::make_shared<lt::session>(std::move(params));
    g_session->add_extension(&lt::create_ut_metadata_plugin);
    g_session->add_extension(&lt::create_ut_pex_plugin);
    g_session->add_extension(&lt::create_smart_ban_plugin);
}
