#pragma once

#include <deque>
#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

class QWidget;

// Answers the modal dialogs and message boxes that come up, in turn, one queued answer
// each, however deeply they nest. Start it before the call that opens the first modal. A modal
// that comes up when no answer is left fails the test (unless closeTheRest()), and is rejected.
class ModalDriver : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget* modal)>;

    // What one modal showed when it was answered.
    struct Seen {
        QString title;
        QString text;           // the texts of its labels joined by "\n"
        bool answered = false;  // false when no answer was queued and it was rejected
    };

    ModalDriver();

    // Queues the answer for the next modal that comes up.
    ModalDriver& then(Answer answer);
    // Once the queued answers are used, every further modal is closed and seen, expected:
    // for a test that counts the boxes afterwards.
    ModalDriver& closeTheRest() {
        closeTheRest_ = true;
        return *this;
    }

    // Answers.
    static Answer typeAndEnter(const QString& text);  // type into the focused field, press Enter
    static Answer pressEnter();
    static Answer pressEscape();
    static Answer clickButton(const QString& caption);  // a button with this exact text
    static Answer closeBox();                           // as the title bar's close box does

    const std::vector<Seen>& seen() const { return seen_; }
    // True when every queued answer has been used.
    bool finished() const { return answers_.empty(); }

private:
    void poll();

    QTimer timer_;
    std::deque<Answer> answers_;
    bool closeTheRest_ = false;
    std::vector<Seen> seen_;
    QPointer<QWidget> current_;
};
