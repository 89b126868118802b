// The persistent key-value store: typed values in memory, checked values on the medium.
#include "platform/store/store.hpp"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/sha256.hpp"
#include "platform/store/store_document.hpp"
#include "platform/text/json.hpp"
#include "platform/text/json_writer.hpp"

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

// The store's log lines, joined from their parts in one go: a chain of `+` would make a
// temporary string, with a clean-up of its own, at every step of every line.
std::string LogLine(std::initializer_list<std::string_view> parts) {
    std::string text = "Store: ";
    for (const std::string_view part : parts) text += part;
    return text;
}
void Warn(std::initializer_list<std::string_view> parts) { Log::Warning(LogLine(parts)); }
void Fail(std::initializer_list<std::string_view> parts) { Log::Error(LogLine(parts)); }

// Names quoted as JSON, so that a name read from a tampered file cannot break the
// log line it appears in.
std::string Quoted(std::string_view name) {
    if (!IsUtf8(name)) return "0x" + HexEncode(name);
    JsonWriter quoted;
    quoted.String(name);
    return quoted.Text();
}

// A text member, or its hex member for text that is not UTF-8: the serializer refuses such text
// (see IsUtf8), and one odd string must never make every later save fail.
void PutText(JsonWriter& entry, const char* field, const char* hexField, std::string_view text) {
    if (IsUtf8(text)) {
        entry.Key(field).String(text);
    } else {
        entry.Key(hexField).String(HexEncode(text));
    }
}

// The member's text, or nullptr when the entry has no such member or it is not text.
const std::string* TextMember(const Json& entry, const char* field) {
    const Json* member = FindMember(entry, field);
    return member != nullptr ? member->get_ptr<const std::string*>() : nullptr;
}

// nullopt when the entry is missing or has the wrong kind.
std::optional<std::string> GetText(const Json& entry, const char* field, const char* hexField) {
    if (FindMember(entry, field) != nullptr) {
        if (const std::string* text = TextMember(entry, field)) return *text;
        return std::nullopt;
    }
    if (FindMember(entry, hexField) != nullptr) {
        std::string bytes;
        const std::string* hex = TextMember(entry, hexField);
        if (hex == nullptr || !HexDecode(*hex, bytes)) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

// White space around the key, such as the final newline an editor adds, is not part of it.
bool DecodeKey(const std::optional<std::string>& stored, std::string& key) {
    if (!stored) return false;
    std::string_view hex = *stored;
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = hex.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    hex = hex.substr(first, hex.find_last_not_of(kSpace) - first + 1);
    return HexDecode(hex, key) && key.size() == kKeyBytes;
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
    keyRepair_ = false;
    keyBackupHolds_.reset();
    synced_.clear();
    syncedBytes_.reset();
    saveDue_ = false;
    saveFailing_ = false;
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
        Fail({"the saved values could not be read (", e.what(),
              "); running in memory, and nothing is saved this run"});
        // What the previous save held is still worth showing, as long as nothing is written.
        if (keyRead && DecodeKey(storedKey, key_)) {
            LoadBackup("they could not be read", /*quietWhenAbsent=*/true);
        }
        return;
    }
    std::optional<std::string> keyBackup;
    try {
        keyBackup = medium_->ReadKeyBackup();
    } catch (const std::exception& e) {
        Warn({"the key's backup could not be read (", e.what(), ")"});
    }

    if (!ChooseKey(storedKey, keyBackup, bytes)) {
        try {
            key_ = MakeKey();
        } catch (const std::exception& e) {
            readOnly_ = true;
            key_.clear();
            Fail({"no secure random source for the key (", e.what(),
                  "); running in memory, and nothing is saved this run"});
            return;
        }
        keyUnsaved_ = true;
        if (bytes) {
            syncedBytes_ = bytes;
            DropUncheckable(*bytes, storedKey);
        } else if (storedKey) {
            Warn({"the key was damaged; a new one is made"});
        }
        return;
    }
    if (bytes) {
        LoadValues(*bytes);
    } else {
        // A store that was saved has values; a backup without them means they went missing.
        LoadBackup("they are missing", /*quietWhenAbsent=*/true);
    }
}

std::size_t Store::Verified(const std::string& key, const std::optional<std::string>& bytes) {
    const std::string kept = std::exchange(key_, key);
    std::size_t count = bytes ? Check(*bytes).values.size() : 0;
    try {
        if (const auto backup = medium_->ReadBackup()) count += Check(*backup).values.size();
    } catch (const std::exception&) {
        // Then the values alone decide.
    }
    key_ = kept;
    return count;
}

bool Store::ChooseKey(const std::optional<std::string>& stored,
                      const std::optional<std::string>& backup,
                      const std::optional<std::string>& bytes) {
    std::string primary;
    std::string spare;
    const bool hasPrimary = DecodeKey(stored, primary);
    const bool hasSpare = DecodeKey(backup, spare);
    if (hasSpare && (!hasPrimary || (spare != primary && Verified(spare, bytes) >
                                                             Verified(primary, bytes)))) {
        key_ = std::move(spare);
        keyBackupHolds_ = key_;
        keyRepair_ = true;
        Warn({"the key was ", stored ? "damaged" : "missing",
              "; its backup is used, and the key is written again at the next save"});
        return true;
    }
    if (!hasPrimary) return false;
    key_ = std::move(primary);
    if (hasSpare && spare == key_) keyBackupHolds_ = key_;
    return true;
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
    syncedBytes_ = bytes;
    Reading current = Check(bytes);
    if (current.Complete()) {
        values_ = std::move(current.values);
        synced_ = values_;
        lastComplete_ = bytes;
        return;
    }
    const std::string reason = current.damage.empty() ? "unverified" : "damaged";
    if (!current.values.empty()) {
        if (!current.damage.empty()) {
            Warn({"the saved values are damaged (", current.damage, "); ",
                  std::to_string(current.values.size()),
                  " of them are read, the others are taken from the previous save where it has "
                  "them, and the damaged bytes are set aside"});
        }
        values_ = std::move(current.values);
        synced_ = values_;
        SetAside(bytes, reason);
        FillFromBackup(current.failed);
        return;
    }
    for (const std::string& name : current.failed) {
        Warn({"the saved value of ", name, " failed its check"});
    }
    SetAside(bytes, reason);
    LoadBackup(current.damage.empty() ? "not one of them passed its check" : current.damage,
               /*quietWhenAbsent=*/false);
}

void Store::FillFromBackup(const std::vector<std::string>& failed) {
    Values previous;
    try {
        if (auto backup = medium_->ReadBackup()) {
            backupHolds_ = *backup;
            previous = Check(*backup).values;
        }
    } catch (const std::exception& e) {
        Warn({"the previous save cannot be read (", e.what(), ")"});
    }
    // Values that did not come through lost whatever they lack: a key missing from them may have
    // been cut off, or have had its own name damaged.
    std::set<std::string, std::less<>> restored;
    for (auto& [name, value] : previous) {
        if (values_.find(name) != values_.end()) continue;
        const std::string quoted = Quoted(name);
        const bool failedHere = std::find(failed.begin(), failed.end(), quoted) != failed.end();
        restored.insert(quoted);
        if (!failedHere) {
            Warn({"the saved value of ", quoted,
                  " is lost; the one of the previous save is loaded instead"});
        }
        values_.emplace(name, std::move(value));
    }
    for (const std::string& name : failed) {
        Warn({"the saved value of ", name, " failed its check",
              restored.count(name) != 0 ? "; the one of the previous save is loaded instead"
                                        : " and reads as its default"});
    }
}

void Store::DropUncheckable(const std::string& bytes, const std::optional<std::string>& storedKey) {
    const StoreDocument document = ReadStoreDocument(bytes);
    const std::size_t unchecked = document.entries.size() + document.unreadable;
    const std::string problem = storedKey ? "damaged" : "missing";
    if (unchecked > 0) {
        // One warning for the lot: every value fails for the same reason.
        Warn({"the key was ", problem, "; a new one is made, and the ", std::to_string(unchecked),
              " saved values cannot be checked and read as their defaults"});
    } else if (!document.Whole()) {
        Warn({"the saved values are damaged (", document.damage,
              "); starting empty, the damaged bytes are set aside"});
    } else if (storedKey) {
        Warn({"the key was damaged; a new one is made"});
    }
    if (unchecked > 0 || !document.Whole()) {
        SetAside(bytes, document.Whole() ? "unverified" : "damaged");
    }
}

void Store::LoadBackup(const std::string& problem, bool quietWhenAbsent) {
    const auto warn = [&problem](std::string_view outcome, std::string_view why = {},
                                 std::string_view after = {}) {
        Warn({"the saved values cannot be used (", problem, "); ", outcome, why, after});
    };
    std::optional<std::string> backup;
    try {
        backup = medium_->ReadBackup();
    } catch (const std::exception& e) {
        warn("the previous save cannot be read either (", e.what(), "), so the store starts empty");
        return;
    }
    if (!backup) {
        if (!quietWhenAbsent) {
            warn("there is no previous save, so the store starts empty");
        }
        return;
    }
    backupHolds_ = *backup;
    Reading previous = Check(*backup);
    if (previous.values.empty()) {
        warn("the previous save cannot be used either, so the store starts empty");
        return;
    }
    if (previous.Complete()) {
        lastComplete_ = *backup;
        warn("the previous complete save is loaded instead");
    } else {
        warn("what can be read of the previous save is loaded instead (",
             std::to_string(previous.values.size()), " values)");
    }
    values_ = std::move(previous.values);
}

std::optional<Store::Value> Store::CheckEntry(const Json& entry,
                                              std::optional<std::string>& name) const {
    if (!entry.is_object()) return std::nullopt;
    name = GetText(entry, "key", "key_hex");
    const std::string* type = TextMember(entry, "type");
    const std::string* mac = TextMember(entry, "mac");
    if (!name || type == nullptr || mac == nullptr) return std::nullopt;
    const std::string& typeName = *type;

    std::optional<Value> value;
    std::string text;  // the value as its check covers it
    const Json* raw = FindMember(entry, "value");
    if (typeName == kIntType) {
        if (const auto number = raw != nullptr ? WholeNumber<std::int32_t>(*raw) : std::nullopt) {
            value.emplace(std::in_place_type<ObscuredInt>, *number);
            text = std::to_string(*number);
        }
    } else if (typeName == kBoolType) {
        if (const auto* flag = raw != nullptr ? raw->get_ptr<const bool*>() : nullptr) {
            value.emplace(std::in_place_type<bool>, *flag);
            text = *flag ? "true" : "false";
        }
    } else if (typeName == kStringType) {
        if (auto string = GetText(entry, "value", "value_hex")) {
            text = *string;
            value.emplace(std::in_place_type<std::string>, std::move(*string));
        }
    }
    if (!value || !ConstantTimeEqual(Mac(key_, typeName, *name, text), *mac)) return std::nullopt;
    return value;
}

void Store::SetAside(std::string bytes, std::string reason) {
    pendingAside_ = PendingAside{std::move(bytes), std::move(reason)};
    if (auto error = FlushAside()) {
        Fail({"the untrusted values could not be set aside (", *error,
              "); trying again at the next save"});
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
        Warn({"the previous save could not be kept as the backup (", e.what(),
              "); the older backup stays"});
    }
}

std::string Store::Serialize() const {
    // Ordered, so that a person inspecting a file reads each entry as key, type, value, check.
    std::vector<std::string> entries;
    entries.reserve(values_.size());
    for (const auto& [name, value] : values_) {
        JsonWriter entry;
        entry.BeginObject();
        PutText(entry, "key", "key_hex", name);
        std::string_view type;
        std::string text;  // the value as its check covers it
        if (const auto* number = std::get_if<ObscuredInt>(&value)) {
            const std::int32_t plain = *number;
            type = kIntType;
            text = std::to_string(plain);
            entry.Key("type").String(type);
            entry.Key("value").Int(plain);
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            type = kBoolType;
            text = *flag ? "true" : "false";
            entry.Key("type").String(type);
            entry.Key("value").Bool(*flag);
        } else {
            type = kStringType;
            text = std::get<std::string>(value);
            entry.Key("type").String(type);
            PutText(entry, "value", "value_hex", text);
        }
        entry.Key("mac").String(Mac(key_, type, name, text));
        entry.EndObject();
        entries.push_back(entry.Text());
    }
    return JoinStoreDocument(entries);
}

bool Store::SaveFailed(const std::string& why) {
    // A store that cannot save is asked again and again; the log hears of it once.
    if (!saveFailing_) Fail({"not saved: ", why});
    saveFailing_ = true;
    return false;
}

bool Store::Save() {
    saveDue_ = false;
    if (readOnly_) {
        return SaveFailed("the saved values could not be read, and saving would replace them");
    }
    if (auto error = FlushAside()) {
        Fail({"the untrusted values could not be set aside (", *error,
              "); saving over them all the same"});
        pendingAside_.reset();
    }
    try {
        const auto hold = medium_->HoldForSave();
        // The key goes first: values written under a key that was then lost could never be
        // checked again.
        if (keyUnsaved_) {
            SaveKey();
        } else if (keyRepair_) {
            medium_->WriteKey(HexEncode(key_));
            keyRepair_ = false;
        }
        SaveKeyBackup();
        MergeWithMedium();
        RaiseToFloors();
        std::string bytes = Serialize();
        KeepBackup();
        medium_->WriteValues(bytes);
        synced_ = values_;
        syncedBytes_ = bytes;
        lastComplete_ = std::move(bytes);
    } catch (const std::exception& e) {
        return SaveFailed(e.what());
    }
    if (saveFailing_) {
        saveFailing_ = false;
        Log::Info("Store: saving works again");
    }
    return true;
}

void Store::SaveKeyBackup() {
    if (keyBackupHolds_ == key_) return;
    try {
        medium_->WriteKeyBackup(HexEncode(key_));
        keyBackupHolds_ = key_;
    } catch (const std::exception& e) {
        if (!keyBackupWarned_) {
            Warn({"the key's backup could not be written (", e.what(),
                  "); trying again at the next save"});
        }
        keyBackupWarned_ = true;
    }
}

void Store::MergeWithMedium() {
    std::optional<std::string> now;
    try {
        now = medium_->ReadValues();
    } catch (const std::exception& e) {
        Warn({"what the medium holds now could not be read (", e.what(),
              "); this game's values are saved as they are"});
        return;
    }
    if (!now || now == syncedBytes_) return;
    // Another game saved since: its values stand wherever this store has changed nothing.
    Reading theirs = Check(*now);
    if (theirs.Complete()) {
        lastComplete_ = *now;
    } else {
        SetAside(*now, theirs.damage.empty() ? "unverified" : "damaged");
    }
    std::set<std::string, std::less<>> names;
    for (const Values* side : {&values_, &synced_, &theirs.values}) {
        for (const auto& entry : *side) names.insert(entry.first);
    }
    for (const std::string& name : names) {
        const auto mine = values_.find(name);
        const auto base = synced_.find(name);
        const auto other = theirs.values.find(name);
        const bool changed = (mine == values_.end()) != (base == synced_.end()) ||
                             (mine != values_.end() && !(mine->second == base->second));
        if (!changed) {
            if (other != theirs.values.end()) {
                values_.insert_or_assign(name, other->second);
            } else if (theirs.Complete()) {
                values_.erase(name);
            }
            continue;
        }
    }
    // What another game saved under a rising key is a floor from now on: this game may still
    // write a lower value (its level from before the other game's wins), and must not.
    for (const std::string& name : highest_) {
        const auto other = theirs.values.find(name);
        if (other == theirs.values.end()) continue;
        if (const auto* number = std::get_if<ObscuredInt>(&other->second)) {
            const auto floor = floors_.find(name);
            if (floor == floors_.end() || floor->second < *number) {
                floors_.insert_or_assign(name, number->Value());
            }
        }
    }
}

void Store::RaiseToFloors() {
    for (const auto& [name, floor] : floors_) {
        const auto mine = values_.find(name);
        if (mine == values_.end()) continue;
        if (const auto* number = std::get_if<ObscuredInt>(&mine->second);
            number != nullptr && *number < floor) {
            mine->second = Value(std::in_place_type<ObscuredInt>, floor);
        }
    }
}

void Store::KeepHighest(std::string_view key) { highest_.emplace(key); }

void Store::SaveAtOnce(std::string_view key) { atOnce_.emplace(key); }

bool Store::HasUnsavedChanges() const { return values_ != synced_; }

bool Store::KeepAside(const std::string& bytes, std::string_view reason) {
    try {
        medium_->SetAside(bytes, reason);
    } catch (const std::exception& e) {
        Fail({"the unusable bytes could not be kept aside (", e.what(), ")"});
        return false;
    }
    return true;
}

void Store::Put(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::move(value));
    if (atOnce_.find(key) != atOnce_.end()) saveDue_ = true;
}

std::int32_t Store::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* number = std::get_if<ObscuredInt>(&it->second);
    return number != nullptr ? number->Value() : defaultValue;
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    Put(key, Value(std::in_place_type<ObscuredInt>, value));
}

bool Store::GetBool(std::string_view key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* flag = std::get_if<bool>(&it->second);
    return flag != nullptr ? *flag : defaultValue;
}

void Store::SetBool(std::string_view key, bool value) {
    Put(key, Value(std::in_place_type<bool>, value));
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* string = std::get_if<std::string>(&it->second);
    return string != nullptr ? *string : std::string(defaultValue);
}

void Store::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::in_place_type<std::string>, value));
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
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        if (atOnce_.find(key) != atOnce_.end()) saveDue_ = true;
    }
}

}  // namespace platform
