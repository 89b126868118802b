// The persistent key-value store: typed values in memory, checked values on the medium.
#include "platform/store/store.hpp"

#include <exception>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/sha256.hpp"
#include "platform/store/store_document.hpp"
#include "platform/text/json.hpp"

namespace platform {
namespace {

// The version of the entries' checks, which is part of every check's message.
constexpr int kVersion = 1;
constexpr std::size_t kKeyBytes = 32;

constexpr std::string_view kIntType = "int";
constexpr std::string_view kBoolType = "bool";
constexpr std::string_view kStringType = "string";

// The install key comes from the OS source, asked for by name: a default-made device may prefer
// a CPU instruction instead. The same name is the WebAssembly library's default, which draws on
// the browser's crypto.
std::string MakeKey() {
    std::optional<std::random_device> device;
    try {
        device.emplace("/dev/urandom");
    } catch (const std::exception&) {
        device.emplace();
    }
    std::string key;
    key.reserve(kKeyBytes);
    while (key.size() < kKeyBytes) {
        auto word = (*device)();
        for (int i = 0; i < 4 && key.size() < kKeyBytes; ++i) {
            key.push_back(static_cast<char>(word & 0xffU));
            word >>= 8;
        }
    }
    return key;
}

// The serializer refuses to write text that is not UTF-8; such keys and strings are written as
// hex instead, so one odd string can never make every later save fail. Stricter than the
// serializer where they differ, which only means more hex.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            point = lead & 0x1fU;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            point = lead & 0x0fU;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07U;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0U) != 0x80U) return false;
            point = (point << 6) | (next & 0x3fU);
        }
        if (length == 3 && (point < 0x800 || (point >= 0xd800 && point <= 0xdfff))) return false;
        if (length == 4 && (point < 0x10000 || point > 0x10ffff)) return false;
        i += length;
    }
    return true;
}

void AppendField(std::string& message, std::string_view field) {
    const std::uint64_t size = field.size();
    for (int shift = 56; shift >= 0; shift -= 8) {
        message.push_back(static_cast<char>((size >> shift) & 0xffU));
    }
    message.append(field);
}

// Each part is length-prefixed, so no choice of key and value can produce the message of
// another key, type or value.
std::string Mac(std::string_view installKey, std::string_view type, std::string_view name,
                std::string_view value) {
    std::string message = "store-entry";
    AppendField(message, std::to_string(kVersion));
    AppendField(message, type);
    AppendField(message, name);
    AppendField(message, value);
    return HexEncode(HmacSha256(installKey, message));
}

std::optional<std::int32_t> GetInt32(const Json& number) {
    if (number.is_number_unsigned()) {
        const auto plain = number.get<std::uint64_t>();
        if (std::in_range<std::int32_t>(plain)) return static_cast<std::int32_t>(plain);
    } else if (number.is_number_integer()) {
        const auto plain = number.get<std::int64_t>();
        if (std::in_range<std::int32_t>(plain)) return static_cast<std::int32_t>(plain);
    }
    return std::nullopt;
}

// Names quoted as JSON, so that a name read from a tampered file cannot break the
// log line it appears in.
std::string Quoted(std::string_view name) {
    return IsUtf8(name) ? Json(name).dump() : "0x" + HexEncode(name);
}

void PutText(Json& entry, const char* field, const char* hexField,
             const std::string& text) {
    if (IsUtf8(text)) {
        entry[field] = text;
    } else {
        entry[hexField] = HexEncode(text);
    }
}

// nullopt when the entry is missing or has the wrong kind.
std::optional<std::string> GetText(const Json& entry, const char* field, const char* hexField) {
    if (const auto it = entry.find(field); it != entry.end()) {
        if (!it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }
    if (const auto it = entry.find(hexField); it != entry.end()) {
        std::string bytes;
        if (!it->is_string() || !HexDecode(it->get_ref<const std::string&>(), bytes)) {
            return std::nullopt;
        }
        return bytes;
    }
    return std::nullopt;
}

bool DecodeKey(const std::optional<std::string>& stored, std::string& key) {
    return stored && HexDecode(*stored, key) && key.size() == kKeyBytes;
}

}  // namespace

Store::Store(StorageMedium& medium) : medium_(&medium) { Load(); }

Store::Store(std::unique_ptr<StorageMedium> medium)
    : owned_(std::move(medium)), medium_(owned_.get()) {
    if (medium_ == nullptr) throw ArgumentNullError("medium");
    Load();
}

Store::~Store() = default;

void Store::Reset() {
    values_.clear();
    key_.clear();
    keyUnsaved_ = false;
    readOnly_ = false;
    pendingAside_.reset();
    lastComplete_.reset();
    backupHolds_.reset();
}

void Store::Load() {
    Reset();

    std::optional<std::string> storedKey;
    std::optional<std::string> bytes;
    bool keyRead = false;
    try {
        storedKey = medium_->ReadKey();
        keyRead = true;
        bytes = medium_->ReadValues();
    } catch (const std::exception& e) {
        readOnly_ = true;
        Log::Error(std::string("Store: the saved values could not be read (") + e.what() +
                   "); running in memory, and nothing is saved this run");
        // What the previous save held is still worth showing, as long as nothing is written.
        if (keyRead && DecodeKey(storedKey, key_)) {
            LoadBackup("they could not be read", /*quietWhenAbsent=*/true);
        }
        return;
    }

    if (!DecodeKey(storedKey, key_)) {
        try {
            key_ = MakeKey();
        } catch (const std::exception& e) {
            readOnly_ = true;
            key_.clear();
            Log::Error(std::string("Store: no secure random source for the key (") + e.what() +
                       "); running in memory, and nothing is saved this run");
            return;
        }
        keyUnsaved_ = true;
        if (bytes) {
            DropUncheckable(*bytes, storedKey);
        } else if (storedKey) {
            Log::Warning("Store: the key was damaged; a new one is made");
        }
        return;
    }
    if (bytes) LoadValues(*bytes);
}

Store::Reading Store::Check(std::string_view bytes) const {
    StoreDocument document = ReadStoreDocument(bytes);
    Reading reading;
    reading.damage = std::move(document.damage);
    reading.unreadable = document.unreadable;
    for (const Json& entry : document.entries) {
        std::optional<std::string> name;
        if (auto value = CheckEntry(entry, name)) {
            reading.values.insert_or_assign(std::move(*name), std::move(*value));
        } else {
            reading.failed.push_back(name ? Quoted(*name) : "an unnamed key");
        }
    }
    return reading;
}

void Store::LoadValues(const std::string& bytes) {
    Reading current = Check(bytes);
    if (current.Complete()) {
        values_ = std::move(current.values);
        lastComplete_ = bytes;
        return;
    }
    for (const std::string& name : current.failed) {
        Log::Warning("Store: the saved value of " + name +
                     " failed its check and reads as its default");
    }
    const std::string reason = current.damage.empty() ? "unverified" : "damaged";
    if (!current.values.empty()) {
        if (!current.damage.empty()) {
            Log::Warning("Store: the saved values are damaged (" + current.damage + "); " +
                         std::to_string(current.values.size()) +
                         " of them are read, any others read as their defaults, and the damaged "
                         "bytes are set aside");
        }
        values_ = std::move(current.values);
        SetAside(bytes, reason);
        return;
    }
    SetAside(bytes, reason);
    LoadBackup(current.damage.empty() ? "not one of them passed its check" : current.damage,
               /*quietWhenAbsent=*/false);
}

void Store::DropUncheckable(const std::string& bytes, const std::optional<std::string>& storedKey) {
    const StoreDocument document = ReadStoreDocument(bytes);
    const std::size_t unchecked = document.entries.size() + document.unreadable;
    const std::string problem = storedKey ? "damaged" : "missing";
    if (unchecked > 0) {
        // One warning for the lot: every value fails for the same reason.
        Log::Warning("Store: the key was " + problem + "; a new one is made, and the " +
                     std::to_string(unchecked) +
                     " saved values cannot be checked and read as their defaults");
    } else if (!document.Whole()) {
        Log::Warning("Store: the saved values are damaged (" + document.damage +
                     "); starting empty, the damaged bytes are set aside");
    } else if (storedKey) {
        Log::Warning("Store: the key was damaged; a new one is made");
    }
    if (unchecked > 0 || !document.Whole()) {
        SetAside(bytes, document.Whole() ? "unverified" : "damaged");
    }
}

void Store::LoadBackup(const std::string& problem, bool quietWhenAbsent) {
    const std::string cause = "Store: the saved values cannot be used (" + problem + "); ";
    std::optional<std::string> backup;
    try {
        backup = medium_->ReadBackup();
    } catch (const std::exception& e) {
        Log::Warning(cause + "the previous save cannot be read either (" + e.what() +
                     "), so the store starts empty");
        return;
    }
    if (!backup) {
        if (!quietWhenAbsent) {
            Log::Warning(cause + "there is no previous save, so the store starts empty");
        }
        return;
    }
    backupHolds_ = *backup;
    Reading previous = Check(*backup);
    if (previous.values.empty()) {
        Log::Warning(cause + "the previous save cannot be used either, so the store starts empty");
        return;
    }
    if (previous.Complete()) {
        lastComplete_ = *backup;
        Log::Warning(cause + "the previous complete save is loaded instead");
    } else {
        Log::Warning(cause + "what can be read of the previous save is loaded instead (" +
                     std::to_string(previous.values.size()) + " values)");
    }
    values_ = std::move(previous.values);
}

std::optional<Store::Value> Store::CheckEntry(const Json& entry,
                                              std::optional<std::string>& name) const {
    if (!entry.is_object()) return std::nullopt;
    name = GetText(entry, "key", "key_hex");
    const auto type = entry.find("type");
    const auto mac = entry.find("mac");
    if (!name || type == entry.end() || !type->is_string() || mac == entry.end() ||
        !mac->is_string()) {
        return std::nullopt;
    }
    const auto& typeName = type->get_ref<const std::string&>();

    std::optional<Value> value;
    std::string text;  // the value as its check covers it
    if (typeName == kIntType) {
        if (const auto number = GetInt32(entry.value("value", Json()))) {
            value.emplace(std::in_place_type<ObscuredInt>, *number);
            text = std::to_string(*number);
        }
    } else if (typeName == kBoolType) {
        if (const Json flag = entry.value("value", Json()); flag.is_boolean()) {
            value.emplace(std::in_place_type<bool>, flag.get<bool>());
            text = flag.get<bool>() ? "true" : "false";
        }
    } else if (typeName == kStringType) {
        if (auto string = GetText(entry, "value", "value_hex")) {
            text = *string;
            value.emplace(std::in_place_type<std::string>, std::move(*string));
        }
    }
    if (!value ||
        !ConstantTimeEqual(Mac(key_, typeName, *name, text), mac->get_ref<const std::string&>())) {
        return std::nullopt;
    }
    return value;
}

void Store::SetAside(std::string bytes, std::string reason) {
    pendingAside_ = PendingAside{std::move(bytes), std::move(reason)};
    if (auto error = FlushAside()) {
        Log::Error("Store: the untrusted values could not be set aside (" + *error +
                   "); trying again at the next save");
    }
}

std::optional<std::string> Store::FlushAside() {
    if (!pendingAside_) return std::nullopt;
    try {
        medium_->SetAside(pendingAside_->bytes, pendingAside_->reason);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    pendingAside_.reset();
    return std::nullopt;
}

void Store::SaveKey() {
    // Another game on the same medium may have made its key since this store loaded, as two
    // first runs at once do; values written under a second key would fail every check at the
    // next start, so the one already there is taken instead.
    std::string theirs;
    if (DecodeKey(medium_->ReadKey(), theirs)) {
        key_ = std::move(theirs);
    } else {
        medium_->WriteKey(HexEncode(key_));
    }
    keyUnsaved_ = false;
}

void Store::KeepBackup() {
    if (!lastComplete_ || lastComplete_ == backupHolds_) return;
    try {
        medium_->WriteBackup(*lastComplete_);
        backupHolds_ = lastComplete_;
    } catch (const std::exception& e) {
        Log::Warning(std::string("Store: the previous save could not be kept as the backup (") +
                     e.what() + "); the older backup stays");
    }
}

std::string Store::Serialize() const {
    // Ordered, so that a person inspecting a file reads each entry as key, type, value, check.
    std::vector<Json> entries;
    entries.reserve(values_.size());
    for (const auto& [name, value] : values_) {
        Json entry = Json::object();
        PutText(entry, "key", "key_hex", name);
        if (const auto* number = std::get_if<ObscuredInt>(&value)) {
            const std::int32_t plain = *number;
            entry["type"] = kIntType;
            entry["value"] = plain;
            entry["mac"] = Mac(key_, kIntType, name, std::to_string(plain));
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            entry["type"] = kBoolType;
            entry["value"] = *flag;
            entry["mac"] = Mac(key_, kBoolType, name, *flag ? "true" : "false");
        } else {
            const auto& string = std::get<std::string>(value);
            entry["type"] = kStringType;
            PutText(entry, "value", "value_hex", string);
            entry["mac"] = Mac(key_, kStringType, name, string);
        }
        entries.push_back(std::move(entry));
    }
    return WriteStoreDocument(entries);
}

bool Store::Save() {
    if (readOnly_) {
        Log::Error(
            "Store: not saved: the saved values could not be read, and saving would replace them");
        return false;
    }
    if (auto error = FlushAside()) {
        Log::Error("Store: the untrusted values could not be set aside (" + *error +
                   "); saving over them all the same");
        pendingAside_.reset();
    }
    try {
        // The key goes first: values written under a key that was then lost could never be
        // checked again.
        if (keyUnsaved_) SaveKey();
        std::string bytes = Serialize();
        KeepBackup();
        medium_->WriteValues(bytes);
        lastComplete_ = std::move(bytes);
    } catch (const std::exception& e) {
        Log::Error(std::string("Store: not saved: ") + e.what());
        return false;
    }
    return true;
}

std::int32_t Store::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* number = std::get_if<ObscuredInt>(&it->second);
    return number != nullptr ? number->Value() : defaultValue;
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), Value(std::in_place_type<ObscuredInt>, value));
}

bool Store::GetBool(std::string_view key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* flag = std::get_if<bool>(&it->second);
    return flag != nullptr ? *flag : defaultValue;
}

void Store::SetBool(std::string_view key, bool value) {
    values_.insert_or_assign(std::string(key), Value(std::in_place_type<bool>, value));
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* string = std::get_if<std::string>(&it->second);
    return string != nullptr ? *string : std::string(defaultValue);
}

void Store::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::in_place_type<std::string>, value));
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<Store::ValueType> Store::TypeOf(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    switch (it->second.index()) {
        case 0: return ValueType::Int;
        case 1: return ValueType::Bool;
        default: return ValueType::String;
    }
}

void Store::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

}  // namespace platform
