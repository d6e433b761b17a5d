#pragma once

#include <QAccessible>

class QWidget;

// Roles that screen readers are told instead of the ones Qt would give a widget of that class:
// the main window as a frame, the message boxes as alerts, the hidden table as a plain
// control without cells. Takes effect once installAccessibleRoles() has run.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Puts the roles set above in force; once, as the application starts.
void installAccessibleRoles();

// Tells screen readers that an alert has come up, so that they read it out.
void announceAlert(QWidget* alert);
