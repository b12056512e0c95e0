/*
 * Keeps SIDs in a process-wide table guarded by one mutex. AllocateAndInitializeSid stores the
 * identifier and hands out its table key as the PSID, FreeSid erases it, and CheckTokenMembership
 * looks it up. A PSID is only a key, never memory to read. Only the built-in Administrators group
 * can have a member, decided by the test override when set and otherwise by an effective user id
 * of 0.
 */
#include "win32/shell_security.h"

#include "win32/errors.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <map>
#include <mutex>

namespace win32 {

namespace {

struct Sid {
    SID_IDENTIFIER_AUTHORITY authority;
    std::array<DWORD, 8> subAuthorities;
    BYTE count;
};

std::mutex g_sidsMutex;
std::map<ULONG_PTR, Sid> g_sids;
// Keys start at 0x5000 and grow by 0x10, so none is null and a freed key is never handed out
// again.
ULONG_PTR g_nextSid = 0x5000;
std::optional<bool> g_administratorForTesting;

bool IsAdministratorsGroup(const Sid& sid) {
    return std::memcmp(sid.authority.Value, SECURITY_NT_AUTHORITY.Value, 6) == 0 &&
           sid.count == 2 && sid.subAuthorities[0] == SECURITY_BUILTIN_DOMAIN_RID &&
           sid.subAuthorities[1] == DOMAIN_ALIAS_RID_ADMINS;
}

} // namespace

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount,
                              DWORD subAuthority0, DWORD subAuthority1, DWORD subAuthority2,
                              DWORD subAuthority3, DWORD subAuthority4, DWORD subAuthority5,
                              DWORD subAuthority6, DWORD subAuthority7, PSID* sid) {
    if (authority == nullptr || sid == nullptr || subAuthorityCount > 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Sid made{*authority,
             {subAuthority0, subAuthority1, subAuthority2, subAuthority3, subAuthority4,
              subAuthority5, subAuthority6, subAuthority7},
             subAuthorityCount};
    // Slots past the count are zeroed, so values passed for them do not stay in the stored SID.
    for (BYTE i = subAuthorityCount; i < 8; ++i)
        made.subAuthorities[i] = 0;
    std::lock_guard lock(g_sidsMutex);
    const ULONG_PTR id = g_nextSid;
    g_nextSid += 0x10;
    g_sids.emplace(id, made);
    *sid = reinterpret_cast<PSID>(id);
    return TRUE;
}

PVOID FreeSid(PSID sid) {
    std::lock_guard lock(g_sidsMutex);
    g_sids.erase(reinterpret_cast<ULONG_PTR>(sid));
    return nullptr;
}

BOOL CheckTokenMembership(HANDLE token, PSID sid, BOOL* isMember) {
    // Only a null token, the caller's own, is handled.
    if (token != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (isMember == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_sidsMutex);
    const auto found = g_sids.find(reinterpret_cast<ULONG_PTR>(sid));
    // A PSID that was never made, or was already freed, fails here.
    if (found == g_sids.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool member = false;
    // Any other group answers success with *isMember FALSE.
    if (IsAdministratorsGroup(found->second))
        member = g_administratorForTesting.value_or(geteuid() == 0);
    *isMember = member ? TRUE : FALSE;
    return TRUE;
}

void SetAdministratorForTesting(std::optional<bool> administrator) {
    std::lock_guard lock(g_sidsMutex);
    g_administratorForTesting = administrator;
}

} // namespace win32
