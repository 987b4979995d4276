#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace kivo::vbs {

class HostObject;
struct VBArray;

// Subtypes as VarType numbers them (arrays are always arrays of variants: 8204).
enum class VarType : quint16 {
    Empty = 0, Null = 1, Integer = 2, Long = 3, Double = 5, String = 8, Object = 9, Boolean = 11,
    Byte = 17, Array = 8204
};

// A script value. Arrays have value semantics: copies share storage until one of them is written.
class Variant {
public:
    Variant() = default;
    static Variant null() { Variant v; v.m_type = VarType::Null; return v; }
    static Variant boolean(bool b) { Variant v; v.m_type = VarType::Boolean; v.m_i = b ? -1 : 0; return v; }
    static Variant integer(qint32 i) { Variant v; v.m_type = VarType::Integer; v.m_i = qint16(i); return v; }
    static Variant byte(qint32 i) { Variant v; v.m_type = VarType::Byte; v.m_i = quint8(i); return v; }
    static Variant lng(qint32 i) { Variant v; v.m_type = VarType::Long; v.m_i = i; return v; }
    static Variant dbl(double d) { Variant v; v.m_type = VarType::Double; v.m_d = d; return v; }
    static Variant string(QString s) { Variant v; v.m_type = VarType::String; v.m_s = std::move(s); return v; }
    static Variant object(std::shared_ptr<HostObject> o) { Variant v; v.m_type = VarType::Object; v.m_obj = std::move(o); return v; }
    static Variant nothing() { return object(nullptr); }
    static Variant array(std::shared_ptr<VBArray> a) { Variant v; v.m_type = VarType::Array; v.m_arr = std::move(a); return v; }
    // The smallest of Integer, Long, Double that holds the whole number.
    static Variant fromInt64(qint64 i);

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isString() const { return m_type == VarType::String; }
    bool isObject() const { return m_type == VarType::Object; }
    bool isNothing() const { return m_type == VarType::Object && !m_obj; }
    bool isArray() const { return m_type == VarType::Array; }
    // Boolean, Byte, Integer, Long, Double.
    bool isNumber() const;

    qint32 intValue() const { return m_i; }     // Boolean, Byte, Integer, Long
    double doubleValue() const { return m_d; }  // Double
    const QString& stringValue() const { return m_s; }
    const std::shared_ptr<HostObject>& objectValue() const { return m_obj; }
    const std::shared_ptr<VBArray>& arrayValue() const { return m_arr; }
    // The array for writing, unshared first.
    VBArray& mutableArray();

private:
    friend struct VBArray;
    VarType m_type = VarType::Empty;
    union {
        qint32 m_i = 0;
        double m_d;
    };
    QString m_s;
    std::shared_ptr<HostObject> m_obj;
    std::shared_ptr<VBArray> m_arr;
};

// A zero-based array of one or more dimensions, stored with the first index varying fastest.
struct VBArray {
    std::vector<qint32> upper; // upper bound per dimension (-1 for an empty dimension)
    std::vector<Variant> data;
    bool fixed = false;        // declared with bounds by Dim: ReDim refuses it

    VBArray() = default;
    VBArray(const VBArray&) = default;
    VBArray(VBArray&&) = default;
    VBArray& operator=(const VBArray&) = default;
    VBArray& operator=(VBArray&&) = default;
    ~VBArray(); // releases nested arrays without recursing (a = Array(a) repeated builds deep chains)

    // Largest element count an array may take; more is "Out of memory".
    static constexpr qint64 MaxElements = 1 << 24;
    static std::shared_ptr<VBArray> create(const std::vector<qint32>& upper); // raises 9 / 7
    // Index of the element; raises "Subscript out of range".
    size_t offset(const std::vector<qint32>& indices) const;
};

} // namespace kivo::vbs
