#pragma once

#include <QWidget>

// The start's floor: the main window's widgets in its frame, not shown yet.
QWidget* makeBareWindow();
