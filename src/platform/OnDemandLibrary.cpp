/*
 * Opens the library on construction and looks functions up in it. The first failure sticks: later
 * lookups return null without trying, so the error text keeps naming the first cause.
 */
#include "platform/OnDemandLibrary.h"

namespace ovrin {

OnDemandLibrary::OnDemandLibrary(const char* soname) : m_library(QString::fromLatin1(soname))
{
    m_complete = m_library.load();
    if (!m_complete)
        m_error = m_library.errorString();
}

QFunctionPointer OnDemandLibrary::resolve(const char* name)
{
    if (!m_complete)
        return nullptr;
    const QFunctionPointer function = m_library.resolve(name);
    if (!function) {
        m_complete = false;
        m_error = QStringLiteral("%1 has no function %2").arg(m_library.fileName(), QLatin1String(name));
    }
    return function;
}

} // namespace ovrin
