#pragma once

#include "platform/Defaults.h"
#include "platform/SharedInstance.h"

#include <QTemporaryDir>

#include <QByteArray>

#include <memory>
#include <optional>

namespace ovrin::test {

// An isolated user-defaults store, installed as the shared one for the lifetime of this object.
class ScopedDefaults {
public:
    ScopedDefaults();
    ~ScopedDefaults();

    Defaults& store() { return *m_store; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Defaults> m_store;
    ScopedShared<Defaults> m_installed;
};

// A private application folder of the test's own, in place of the user's.
class ScopedAppPaths {
public:
    ScopedAppPaths();
    ~ScopedAppPaths();

    // The folder in place of the user's cache folder for the application (not yet created).
    QString base() const { return m_base; }

private:
    QTemporaryDir m_folder;
    QString m_base;
};

// An environment variable set for the lifetime of this object, then put back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

} // namespace ovrin::test
