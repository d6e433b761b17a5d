#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <QSignalSpy>

#include "TempDir.h"
#include "ui/Main.h"

// A main window made in a fresh temp folder that is the current directory; the window is
// deleted and the former current directory restored at the end.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the window (not yet shown).
    TMainForm* make();
    // Makes the window if needed, shows it and waits until it is active.
    TMainForm* showActive();

    CwdGuard cwd_;
    TempDir dir_;
    std::unique_ptr<TMainForm> form_;
    // What the window reports from its making on.
    std::unique_ptr<QSignalSpy> rebuilds_;  // rebuilds of the details table
    std::unique_ptr<QSignalSpy> closes_;    // runs of the close handler
};
