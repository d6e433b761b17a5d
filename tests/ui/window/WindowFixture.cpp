/*
 * Starts each test in its own temp folder and builds the window only on request, so a test can
 * first fill that folder or change directory.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QTest>

#include "os/CurrentDir.h"

void WindowTest::SetUp() {
    ASSERT_EQ(core::SysError(), os::setCurrentDir(dir_.path()));
}

void WindowTest::TearDown() {
    closes_.reset();
    rebuilds_.reset();
    form_.reset();
}

TMainForm* WindowTest::make() {
    if (!form_) {
        form_ = std::make_unique<TMainForm>();
        // The spies attach once the constructor has returned, so signals emitted during
        // construction are not counted.
        rebuilds_ = std::make_unique<QSignalSpy>(form_.get(), &TMainForm::gridRebuilding);
        closes_ = std::make_unique<QSignalSpy>(form_.get(), &TMainForm::formClosed);
    }
    return form_.get();
}

TMainForm* WindowTest::showActive() {
    make()->show();
    QApplication::setActiveWindow(form_.get());
    // A timeout records a failure but still returns the window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return form_.get();
}
