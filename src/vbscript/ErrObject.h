#pragma once

#include "vbscript/HostObject.h"
#include "vbscript/ScriptErrors.h"

namespace kivo::vbs {

// The script's Err object: the last error caught under On Error Resume Next.
class ErrObject : public HostObject {
public:
    int number = 0;
    QString description;
    QString source;

    void set(const ScriptRuntimeError& e);
    void clear();

    QString typeName() const override { return QStringLiteral("ErrObject"); }
    Variant get(const QString& member, std::span<const Variant> args) override;
    void put(const QString& member, std::span<const Variant> args, const Variant& value, bool isSet) override;
    Variant getDefault(std::span<const Variant> args) override;
};

} // namespace kivo::vbs
