#include "WindowFixture.h"

#include <QApplication>
#include <QTest>
#include <unistd.h>

void WindowTest::SetUp() {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
}

void WindowTest::TearDown() {
    form_.reset();
}

TMainForm* WindowTest::make() {
    if (!form_) form_ = std::make_unique<TMainForm>();
    return form_.get();
}

TMainForm* WindowTest::showActive() {
    make()->show();
    QApplication::setActiveWindow(form_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return form_.get();
}
