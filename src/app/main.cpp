/*
 * Runs the event loop around one main form, deleted before the application object.
 */
#include "ui/Main.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    MainForm = new TMainForm;
    MainForm->show();
    const int rc = app.exec();
    delete MainForm;
    MainForm = nullptr;
    return rc;
}
