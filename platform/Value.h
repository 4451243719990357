#pragma once
// A property-list value: dictionary, array, string, integer, real or bool, with
// lenient conversions between the scalars (as the game expects).
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
// Dictionaries iterate in key order.
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { None, Bool, Int, Float, String, Vector, Map };
    Value() = default;
    Value(bool b) : m_v(b) {}
    Value(int i) : m_v(i) {}
    Value(double d) : m_v(d) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(const char* s) : m_v(std::string(s)) {}
    Value(ValueVector v) : m_v(std::make_shared<ValueVector>(std::move(v))) {}
    Value(ValueMap m) : m_v(std::make_shared<ValueMap>(std::move(m))) {}

    Type type() const;
    bool isNull() const { return type() == Type::None; }
    // Conversions: numbers parse from strings ("12", "0.5"), bools from
    // "true"/"false"/numbers; a failed conversion gives 0 / false / "".
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // Empty containers when the value is not one.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    // Dictionary lookup; a null Value when absent or not a dictionary.
    const Value& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

private:
    std::variant<std::monostate, bool, int, double, std::string, std::shared_ptr<ValueVector>,
                 std::shared_ptr<ValueMap>>
        m_v;
};

}  // namespace eng
