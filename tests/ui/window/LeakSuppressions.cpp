// Qt's widget library is built without exception support, so an error that leaves a handler
// and unwinds through it to the application object skips the destructors of Qt's own guard
// pointers on the way: each widget that raised such an error keeps one 16-byte guard count.
// The leak checker is told about that one allocation and nothing else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
