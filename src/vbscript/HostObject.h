#pragma once

#include "vbscript/Variant.h"

#include <QString>
#include <memory>
#include <span>
#include <vector>

namespace kivo::vbs {

// An object a script can reach: the Err object and the document adapters. Member names arrive in
// lower case; unknown members raise 438, wrong argument counts 450.
class HostObject : public std::enable_shared_from_this<HostObject> {
public:
    virtual ~HostObject() = default;

    virtual QString typeName() const = 0;
    // Property get or method call.
    virtual Variant get(const QString& member, std::span<const Variant> args);
    // Property assignment (isSet for "Set obj.member = ...").
    virtual void put(const QString& member, std::span<const Variant> args, const Variant& value, bool isSet);
    // The default member ("list(i)" is "list.item(i)"); raises 438 when there is none.
    virtual Variant getDefault(std::span<const Variant> args);
    virtual void putDefault(std::span<const Variant> args, const Variant& value);
    // The elements For Each visits; raises 438 when the object is no collection.
    virtual std::vector<Variant> enumerate();
    // Objects wrapping the same thing are the same for "Is".
    virtual const void* identity() const { return this; }

protected:
    // Raises 450 unless min <= args.size() <= max (max 0: exactly min).
    static void argCount(std::span<const Variant> args, size_t min, size_t max = 0);
};

} // namespace kivo::vbs
