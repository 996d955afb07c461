// The registry under HKEY_CLASSES_ROOT, kept per user in a hive file of our
// own in the REGEDIT4 text form, and the registry wrapper TRegistry over it.
//
// The hive lives at $XDG_DATA_HOME/quorvel/registry.reg. Every change is
// written at once and replaces the file atomically; a hive that cannot be
// read or parsed is never written, so a change to it fails and the file
// stays as it was. Sections and values that a change does not touch keep
// their bytes, whatever wrote them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace quorvel {

// Value types, numbered as the registry numbers them.
enum TRegDataType : uint32_t {
    rdString = 1,        // REG_SZ: text ended by a zero, which the data length counts
    rdExpandString = 2,  // REG_EXPAND_SZ
    rdBinary = 3,        // REG_BINARY
    rdInteger = 4,       // REG_DWORD, little-endian
};

// A failed value write: "Failed to set data for '%s'" with the value's
// name, the empty text for a key's default (unnamed) value.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// The hive file: registry.reg in $XDG_DATA_HOME/quorvel/.
std::string DefaultHivePath();

// One connection to HKEY_CLASSES_ROOT with at most one current key. Key
// names are relative to the root, parts separated by "\", matched without
// regard to the case of a to z. Releasing the connection closes the
// current key.
class TRegistry {
public:
    explicit TRegistry(std::string hivePath = DefaultHivePath());
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Makes key current, creating it and every missing key above it when
    // canCreate is set. False, with no key current, when the key is missing
    // and may not be created, or the hive cannot be read or parsed.
    bool OpenKey(const std::string& key, bool canCreate);

    // Closes the current key. Keys that OpenKey created and no value write
    // has stored yet are written now; a failure here is not reported, as
    // closing a key reports nothing.
    void CloseKey();

    // Sets a value of the current key; the empty name is the key's default
    // value. A string's data is its bytes and a terminating zero. Raises
    // ERegistryException when no key is current or the hive cannot be
    // written; the hive file then stays as it was.
    void WriteString(const std::string& name, const std::string& value);
    void WriteBinaryData(const std::string& name, const void* data, size_t size);

    // The text of a string value of the current key, without its
    // terminating zero; nothing when there is no such string value.
    std::optional<std::string> ReadString(const std::string& name) const;

    // The length of a value's data, a string's terminating zero included;
    // -1 when the current key has no such value.
    int GetDataSize(const std::string& name) const;

    // Removes key with every key and value below it. False when the key did
    // not exist. Raises Exception ("Failed to delete key '%s'") when the
    // hive cannot be read, parsed or written.
    bool DeleteKey(const std::string& key);

    // The current key, or the empty text.
    const std::string& CurrentPath() const { return currentKey_; }

private:
    std::string hivePath_;
    std::string currentKey_;
    bool keyOpen_ = false;
    bool createPending_ = false;

    void WriteValue(const std::string& name, uint32_t type, std::string data);
    bool FindValue(const std::string& name, std::string& data, uint32_t& type) const;
};

}  // namespace quorvel
