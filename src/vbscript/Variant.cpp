/*
 * Builds numbers by range, shares array storage until a write, and checks every index. Arrays
 * travel between variants as shared pointers, so a writer has to go through mutableArray first or
 * the change shows in the other holders. The bounds set by create are what offset checks later.
 * Failures leave through raise.
 */
#include "vbscript/Variant.h"

#include "vbscript/HostObject.h"
#include "vbscript/ScriptBudget.h"
#include "vbscript/ScriptErrors.h"

#include <algorithm>

namespace kivo::vbs {

Variant Variant::fromInt64(qint64 i)
{
    // Ranges are tried from narrow to wide: 40000 becomes a Long and 3000000000 a Double.
    if (i >= -32768 && i <= 32767)
        return integer(qint32(i));
    if (i >= INT32_MIN && i <= INT32_MAX)
        return lng(qint32(i));
    return dbl(double(i));
}

bool Variant::isNumber() const
{
    switch (m_type) {
    case VarType::Boolean: case VarType::Byte: case VarType::Integer: case VarType::Long: case VarType::Double:
        return true;
    default:
        return false;
    }
}

VBArray& Variant::mutableArray()
{
    if (m_arr.use_count() > 1)
        m_arr = std::make_shared<VBArray>(*m_arr);
    return *m_arr;
}

VBArray::~VBArray()
{
    // Arrays held only by this one are taken out of it and released from a work list, so that
    // a chain of arrays inside arrays costs no stack however deep it is.
    std::vector<std::shared_ptr<VBArray>> pending;
    const auto takeNested = [&pending](std::vector<Variant>& items) {
        for (Variant& v : items)
            if (v.m_arr)
                pending.push_back(std::move(v.m_arr));
    };
    takeNested(data);
    while (!pending.empty()) {
        std::shared_ptr<VBArray> a = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means the work list holds the last reference, so the nested arrays can be
        // taken; an array still shared elsewhere must keep its elements.
        if (a.use_count() == 1)
            takeNested(a->data);
    }
}

std::shared_ptr<VBArray> VBArray::create(const std::vector<qint32>& upper)
{
    qint64 count = 1;
    for (qint32 u : upper) {
        if (u < -1)
            raise(ErrSubscript);
        // A bound of -1 makes the count 0. Checking after each factor keeps the product within
        // 2^24 * 2^31, which fits qint64.
        count *= qint64(u) + 1;
        if (count > MaxElements)
            raise(ErrOutOfMemory);
    }
    spendMemory(count * qint64(sizeof(Variant)));
    auto a = std::make_shared<VBArray>();
    a->upper = upper;
    a->data.resize(size_t(count));
    return a;
}

size_t VBArray::offset(const std::vector<qint32>& indices) const
{
    if (indices.size() != upper.size())
        raise(ErrSubscript);
    size_t off = 0;
    size_t stride = 1;
    for (size_t d = 0; d < indices.size(); ++d) {
        if (indices[d] < 0 || indices[d] > upper[d])
            raise(ErrSubscript);
        // With upper bounds (2, 3), indices (1, 2) give 1 * 1 + 2 * 3 = 7.
        off += size_t(indices[d]) * stride;
        stride *= size_t(upper[d]) + 1;
    }
    return off;
}

void HostObject::argCount(std::span<const Variant> args, size_t min, size_t max)
{
    // A max below min counts as min, which then asks for exactly that many arguments.
    if (args.size() < min || args.size() > std::max(min, max))
        raise(ErrWrongArgCount);
}

Variant HostObject::get(const QString&, std::span<const Variant>) { raise(ErrNoSuchMember); }
void HostObject::put(const QString&, std::span<const Variant>, const Variant&, bool) { raise(ErrNoSuchMember); }
Variant HostObject::getDefault(std::span<const Variant>) { raise(ErrNoSuchMember); }
void HostObject::putDefault(std::span<const Variant>, const Variant&) { raise(ErrNoSuchMember); }
std::vector<Variant> HostObject::enumerate() { raise(ErrNoSuchMember); }

} // namespace kivo::vbs
