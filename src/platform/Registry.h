#pragma once
// Read-only access to the Windows registry. On Linux the registry is the Wine
// prefix's registry files: system.reg for the local machine, user.reg for the
// current user. A key asked for under SOFTWARE\ and not found there is also
// looked for in its SOFTWARE\Wow6432Node\ form, where 64-bit prefixes keep
// 32-bit programs. Key and value names are matched without regard to case; a
// key exists when it has a section of its own or a key below it does. An open
// key holds the values it had when it was opened.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

// Root key handles, with the values Windows gives them.
using RegistryRoot = std::uintptr_t;
inline constexpr RegistryRoot HKEY_CURRENT_USER_ROOT = 0x80000001u;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE_ROOT = 0x80000002u;

// Value types, with their Windows numbers.
enum RegistryType : std::uint32_t {
    RegNone = 0,
    RegString = 1,        // REG_SZ
    RegExpandString = 2,  // REG_EXPAND_SZ
    RegBinary = 3,        // REG_BINARY
    RegDword = 4,         // REG_DWORD
    RegMultiString = 7,   // REG_MULTI_SZ
};

// Result codes, with their Windows numbers; 0 is success.
inline constexpr long RegSuccess = 0;
inline constexpr long RegNotFound = 2;      // ERROR_FILE_NOT_FOUND
inline constexpr long RegInvalidHandle = 6; // ERROR_INVALID_HANDLE

struct RegistryValue {
    std::uint32_t type = RegNone;
    // The bytes as RegQueryValueExA hands them out: string types in the 8-bit
    // code page (CodePage.h) with the NULs that were stored (a string stored
    // without one has none), other types as stored (a dword little-endian).
    QByteArray data;
};

class RegistryKey;
using RegistryHandle = std::shared_ptr<RegistryKey>;

// Opens SubKey under Root. On success *key is set and RegSuccess returned;
// otherwise a result code (RegNotFound when the key does not exist).
long regOpenKey(RegistryRoot root, const QString& subKey, RegistryHandle* key);
// Reads a value of an open key; RegNotFound when the value does not exist.
long regQueryValue(const RegistryHandle& key, const QString& valueName, RegistryValue* value);
// Closes an open key; RegInvalidHandle for a null handle.
long regCloseKey(RegistryHandle& key);

}  // namespace platform
