// Group membership of the calling process's token, as far as the program asks
// for it: a process is a member of the built-in Administrators group when it
// runs with effective user id 0 (root).
#pragma once

#include "win32/types.h"

#include <optional>

namespace win32 {

struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};
using PSID = PVOID;

inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY = {{0, 0, 0, 0, 0, 5}};
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;

// Builds a security identifier of up to eight sub-authorities; free it with
// FreeSid. FALSE (ERROR_INVALID_PARAMETER) for a count above 8 or null outputs.
BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount,
                              DWORD subAuthority0, DWORD subAuthority1, DWORD subAuthority2,
                              DWORD subAuthority3, DWORD subAuthority4, DWORD subAuthority5,
                              DWORD subAuthority6, DWORD subAuthority7, PSID* sid);
// Frees a SID made by AllocateAndInitializeSid; returns null.
PVOID FreeSid(PSID sid);

// Whether the token (null: the calling thread's effective token, the only one
// supported) is a member of the group. Known groups: the built-in
// Administrators (effective user id 0); every other SID is not a member.
BOOL CheckTokenMembership(HANDLE token, PSID sid, BOOL* isMember);

// Makes the administrator test answer as given (tests); nullopt returns to the
// effective user id.
void SetAdministratorForTesting(std::optional<bool> administrator);

} // namespace win32
