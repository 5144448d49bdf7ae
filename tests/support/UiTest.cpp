/*
 * Applies the look behind a static flag, since gtest calls this for every suite.
 */
#include "support/UiTest.h"

#include "ui/AppLook.h"

#include <QApplication>

namespace ovrin::test {

void UiTest::SetUpTestSuite()
{
    static bool applied = false;
    if (!applied) {
        AppLook::apply(*qApp);
        applied = true;
    }
}

} // namespace ovrin::test
