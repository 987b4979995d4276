/*
 * Holds the number, description and source of an error and lets a script read, change, clear or
 * raise them. The interpreter fills the fields through set() when it traps an error; raise works
 * the other way and throws, so the fields change only once that error is trapped.
 */
#include "vbscript/ErrObject.h"

#include "vbscript/VariantOps.h"

namespace kivo::vbs {

void ErrObject::set(const ScriptRuntimeError& e)
{
    number = e.number;
    description = e.description;
    source = e.source;
}

void ErrObject::clear()
{
    number = 0;
    description.clear();
    source.clear();
}

Variant ErrObject::get(const QString& member, std::span<const Variant> args)
{
    if (member == u"number") {
        argCount(args, 0, 0);
        return Variant::lng(number);
    }
    if (member == u"description") {
        argCount(args, 0, 0);
        // clear() leaves a null QString; the script gets an empty, non-null one instead.
        return Variant::string(description.isNull() ? QStringLiteral("") : description);
    }
    if (member == u"source") {
        argCount(args, 0, 0);
        return Variant::string(source.isNull() ? QStringLiteral("") : source);
    }
    if (member == u"helpfile") {
        argCount(args, 0, 0);
        return Variant::string(QStringLiteral(""));
    }
    if (member == u"helpcontext") {
        argCount(args, 0, 0);
        return Variant::lng(0);
    }
    if (member == u"clear") {
        argCount(args, 0, 0);
        clear();
        return Variant();
    }
    if (member == u"raise") {
        argCount(args, 1, 5);
        const qint32 n = toLong(args[0]);
        // 0 stands for "no error", as after clear(), so it cannot be raised.
        if (n == 0)
            raise(ErrInvalidCall);
        // An Empty argument counts as left out: raising with only a number takes the standard
        // source and the description belonging to that number.
        QString src = args.size() > 1 && !args[1].isEmpty() ? toString(args[1]) : RuntimeErrorSource;
        QString desc = args.size() > 2 && !args[2].isEmpty() ? toString(args[2]) : errorDescription(n);
        throw ScriptRuntimeError(n, desc, src);
    }
    raise(ErrNoSuchMember);
}

void ErrObject::put(const QString& member, std::span<const Variant> args, const Variant& value, bool isSet)
{
    if (!args.empty() || isSet)
        raise(ErrWrongArgCount);
    if (member == u"number")
        number = toLong(value);
    else if (member == u"description")
        description = toString(value);
    else if (member == u"source")
        source = toString(value);
    else
        raise(ErrNoSuchMember);
}

Variant ErrObject::getDefault(std::span<const Variant> args)
{
    return get(QStringLiteral("number"), args);
}

} // namespace kivo::vbs
