/*
 * Points settings and paths at temporary folders; in ScopedDefaults the member order matters, as
 * the installation must end before its store, and the store before its folder.
 */
#include "support/TestEnvironment.h"

#include "platform/AppPaths.h"

namespace ovrin::test {

ScopedDefaults::ScopedDefaults()
    : m_store(std::make_unique<Defaults>(m_folder.filePath(QStringLiteral("defaults.ini"))))
    , m_installed(*m_store)
{
}

ScopedDefaults::~ScopedDefaults() = default;

ScopedAppPaths::ScopedAppPaths()
    : m_base(m_folder.filePath(QStringLiteral("ovrin")))
{
    AppPaths::setBaseForTesting(m_base);
}

ScopedAppPaths::~ScopedAppPaths()
{
    AppPaths::setBaseForTesting({});
}

} // namespace ovrin::test
