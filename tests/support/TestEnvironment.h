#pragma once

#include "platform/Defaults.h"
#include "platform/SharedInstance.h"

#include <QTemporaryDir>

#include <memory>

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

} // namespace ovrin::test
