/*
 * Creates a control under its parent, which then owns it, and passes it through one shared helper
 * that names and places it.
 */
#pragma once

// Makers for the controls of the fixed-grid windows: every control gets its object name, its
// caption and its place at once.

#include "dialogs/TickBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tessark::dialogs {

// Returns the pointer with its own type, so a maker can create and place in one expression. The
// geometry is applied as pixels relative to the parent; twips must go through twRect first.
template <typename T> T* placed(T* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

inline QGroupBox* groupBox(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    return placed(new QGroupBox(QString::fromLatin1(caption), parent), name, geometry);
}

inline QRadioButton* optionButton(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    return placed(new QRadioButton(QString::fromLatin1(caption), parent), name, geometry);
}

inline QPushButton* pushButton(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    return placed(new QPushButton(QString::fromLatin1(caption), parent), name, geometry);
}

inline TickBox* tickBox(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    return placed(
        new TickBox(QString::fromLatin1(name), QString::fromLatin1(caption), parent), name, geometry);
}

inline QLineEdit* textField(const char* name, QRect geometry, QWidget* parent, const QString& text = {})
{
    return placed(new QLineEdit(text, parent), name, geometry);
}

// Takes a QString where captions are read as Latin-1, so text with characters outside Latin-1 can
// be shown here.
inline QLabel* textLabel(const char* name, const QString& text, QRect geometry, QWidget* parent)
{
    return placed(new QLabel(text, parent), name, geometry);
}

} // namespace tessark::dialogs
