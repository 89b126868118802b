// A hash map that mirrors itself into two parallel lists, the form a plain serializer can store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Brelt::CsvTools {

// A serializer writes the lists, never the map: call OnBeforeSerialize() before storing the
// object, and OnAfterDeserialize() once the lists have been read back.
template <class K, class V>
class SerializableDictionary : public std::unordered_map<K, V> {
public:
    using std::unordered_map<K, V>::unordered_map;

    // Replaces the lists with the map's entries, in the map's enumeration order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : *this) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    // Replaces the map's entries with the pairs of the lists. A key given twice keeps its later
    // value; keys or values beyond the shorter list are ignored.
    void OnAfterDeserialize() {
        this->clear();
        for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
            this->insert_or_assign(keys[i], values[i]);
    }

    // The stored form, for the serializer to write and read.
    const std::vector<K>& SerializedKeys() const noexcept { return keys; }
    const std::vector<V>& SerializedValues() const noexcept { return values; }
    std::vector<K>& SerializedKeys() noexcept { return keys; }
    std::vector<V>& SerializedValues() noexcept { return values; }

private:
    std::vector<K> keys;
    std::vector<V> values;
};

class StringIntDictionary : public SerializableDictionary<std::string, std::int32_t> {
public:
    using SerializableDictionary::SerializableDictionary;
};

class StringStringDictionary : public SerializableDictionary<std::string, std::string> {
public:
    using SerializableDictionary::SerializableDictionary;
};

// Registers the two dictionaries above as record types of their own (with no fields of theirs to
// read: a CSV table fills nothing in them). Safe to call any number of times.
void RegisterDictionaryTypes();

}  // namespace Brelt::CsvTools
