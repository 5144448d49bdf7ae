#include "platform/OnDemandLibrary.h"

namespace ovrin {

OnDemandLibrary::OnDemandLibrary(const char* soname) : m_library(QString::fromLatin1(soname))
{
    m_complete = m_library.load();
}

QFunctionPointer OnDemandLibrary::resolve(const char* name)
{
    const QFunctionPointer function = m_complete ? m_library.resolve(name) : nullptr;
    m_complete = function != nullptr;
    return function;
}

} // namespace ovrin
