// Qt's widget library is built without exception support, so an error that unwinds through
// it to the application object skips the destructors of Qt's own guard pointers on the way,
// each leaving one 16-byte guard count. The program's handlers never let an error out that
// way; only the test of the application's last-resort catch does it on purpose, and its
// program alone is told about that one allocation.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
