// The application's last resort: an error that escapes an event handler without being
// reported there is shown in the error box, and the event loop goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include "core/AppError.h"
#include "ModalDriver.h"
#include "ui/controls/MessageDlg.h"

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw AppError("abc");
        return QObject::event(event);
    }
};

TEST(ApplicationNotify, AnErrorThatEscapesAHandlerIsShownAndTheLoopGoesOn) {
    Thrower thrower;
    {
        ModalDriver driver;
        driver.then(ModalDriver::pressEnter());
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].title, applicationTitle());
        EXPECT_EQ(driver.seen()[0].text, "abc.");
    }

    // From the event loop: the box comes up, and the loop goes on with the next event.
    bool ranAfter = false;
    ModalDriver driver;
    driver.then(ModalDriver::pressEnter());
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTimer::singleShot(0, [&] { ranAfter = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranAfter && driver.seen().size() == 1; }, 5000));
}

}  // namespace
