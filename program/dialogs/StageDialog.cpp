#include "StageDialog.h"

#include "Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <algorithm>
#include <map>

namespace tessark::dialogs {

namespace {

constexpr int kRowHeight = 255;
constexpr int kFieldHeight = 240;

} // namespace

// clang-format off
const StageLayout& bspLayout()
{
    static const StageLayout l{"BSPForm", "BSP Options", 3135, 3135, 3225, 3510, {
        {"Check5", "-draw", 120, 120},          {"Check15", "-nofog", 1440, 120},
        {"Check6", "-expand", 120, 360},        {"Check16", "-noopt", 1440, 360},
        {"Check7", "-fakemap", 120, 600},       {"Check17", "-nosubdivide", 1440, 600},
        {"Check8", "-fulldetail", 120, 840},    {"Check18", "-notjunc", 1440, 840},
        {"Check23", "-glview", 120, 1080},      {"Check19", "-nowater", 1440, 1080},
        {"Check10", "-leaktest", 120, 1320},    {"Check20", "-onlyents", 1440, 1320},
        {"Check11", "-micro", 120, 1560},       {"Check21", "-onlytextures", 1440, 1560, nullptr, 0, 0, 0, true},
        {"Check12", "-nocurves", 120, 1800},    {"Check24", "-v (verbose)", 1440, 1800},
        {"Check13", "-nodetail", 120, 2040},    {"Check22", "-verboseentities", 1440, 2040},
        {"Check14", "-nofill", 120, 2280},      {"Check26", "-threads", 1440, 2280, "Text1", 2520, 495, 2},
    }, 2640, 360, 1680, false, false};
    return l;
}

const StageLayout& visLayout()
{
    static const StageLayout l{"VISForm", "VIS Options", 2895, 1575, 2985, 1950, {
        {"Check1", "-fast", 120, 240},          {"Check37", "-nosort", 1560, 240},
        {"Check38", "-saveprt", 120, 480},      {"Check40", "-v (verbose)", 1560, 480},
        {"Check39", "-threads", 120, 720, "Text5", 1200, 495, 2},
    }, 1080, 240, 1560, true, true};
    return l;
}

const StageLayout& lightLayout()
{
    static const StageLayout l{"LIGHTForm", "LIGHT Options", 2895, 2805, 2985, 3180, {
        {"Check28", "-border", 120, 240},        {"Check30", "-extrawide", 1680, 240},
        {"Check35", "-extra", 120, 480},         {"Check32", "-notrace", 1680, 480},
        {"Check31", "-patchshadows", 120, 720},  {"Check29", "-v", 1680, 720},
        {"Check2", "-novertex", 120, 960},       {"Check3", "-nogrid", 1680, 960},
        {"Check1", "-samplesize", 120, 1200, "Text1", 1320, 855, 9},
        {"Check27", "-area", 120, 1440, "Text3", 1320, 495, 2},
        {"Check33", "-point", 120, 1680, "Text2", 1320, 495, 2},
        {"Check34", "-threads", 120, 1920, "Text4", 1320, 495, 2},
    }, 2280, 240, 1560, true, true};
    return l;
}

const StageLayout& vlightLayout()
{
    static const StageLayout l{"VLIGHTForm", "VLIGHT Options", 3150, 2565, 3270, 2970, {
        {"Check28", "-noalphashading", 120, 240}, {"Check29", "-nostiching", 1920, 240},
        {"Check35", "-nocolorshading", 120, 480}, {"Check32", "-v", 1920, 480},
        {"Check30", "-novertex", 120, 720},       {"Check31", "-nogrid", 1920, 720},
        {"Check1", "-samplesize", 120, 960, "Text1", 1560, 855, 9},
        {"Check27", "-area", 120, 1200, "Text3", 1560, 495, 2},
        {"Check33", "-point", 120, 1440, "Text2", 1560, 495, 2},
        {"Check34", "-threads", 120, 1680, "Text4", 1560, 495, 2},
    }, 2040, 360, 1680, true, true};
    return l;
}

QString stageToolTip(const QString& caption)
{
    static const std::map<QString, QString> tips = {
        {"-fast", "Only calculate a very loose visiblity list. It doesn't take much time to calculate but a lot more polygons will be drawn by the Q3 engine than necesary."},
        {"-nosort", "Don't sort the portals on complexity. Sorting mostly speeds up visibility calculations because more complex portals can use information from less complex portals."},
        {"-saveprt", "Don't delete the .prt file after creating the visibility list."},
        {"-threads", "Number of threads used to compile the map. For the fastest compile times the number of threads is set to the number of system processors."},
        {"-v (verbose)", "Output verbose information."},
        {"-v", "Output verbose information."},
        {"-area", "This scales the light intensity of area lights."},
        {"-point", "This scales the light intensity of point lights."},
        {"-samplesize", "Set the lightmap pixel size to NxN units. Default 16x16."},
        {"-nogrid", "Don't calculate light grid for dynamic model lighting."},
        {"-novertex", "Don't calculate vertex lighting."},
        {"-border", "Create a debugging border around the lightmap."},
        {"-extra", "Take four samples per lightmap pixel and store the average light value of these four samples for the actual lightmap pixel. This super sampling is used for anti-aliasing."},
        {"-extrawide", "Just like -extra four samples per lightmap pixel are calculated. However the average of 12 samples is stored per lightmap pixel. "},
        {"-patchshadows", "Enable patches casting shadows."},
        {"-notrace", "No light tracing is performed. As a result no shadows will be casted."},
        {"-noalphashading", "Don't use alpha shading."},
        {"-nocolorshading", "Don't use colored alpha shading."},
        {"-nostiching", "No polygon stitching before lighting."},
    };
    const auto it = tips.find(caption);
    return it == tips.end() ? QString() : it->second;
}
// clang-format on

StageDialog::StageDialog(const StageLayout& layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowTitle(QString::fromLatin1(layout.caption));
    setFixedSize(tw(layout.clientWidth), tw(layout.clientHeight));

    auto* frame = new QFrame(this);
    frame->setGeometry(0, 0, tw(layout.clientWidth), tw(layout.clientHeight));
    for (const StageItem& item : layout.items) {
        auto* box = new TickBox(QString::fromLatin1(item.box), QString::fromLatin1(item.caption), frame);
        // A box reaches to its field, to the next box of its row, or to the dialog's edge.
        int right = item.field ? item.fieldLeft : layout.clientWidth - 30;
        if (!item.field)
            for (const StageItem& other : layout.items)
                if (other.top == item.top && other.left > item.left)
                    right = std::min(right, other.left - 30);
        const int width = right - item.left;
        box->setGeometry(tw(item.left), tw(item.top), tw(width), tw(kRowHeight));
        box->setEnabled(!item.disabled);
        if (layout.tooltips)
            box->setToolTip(stageToolTip(box->text()));
        if (item.field) {
            auto* field = new QLineEdit(QStringLiteral("0"), frame);
            field->setObjectName(QString::fromLatin1(item.field));
            field->setMaxLength(item.maxLength);
            field->setGeometry(tw(item.fieldLeft), tw(item.top), tw(item.fieldWidth), tw(kFieldHeight));
        }
    }
    m_ok = new QPushButton(QStringLiteral("&Ok"), frame);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setGeometry(twRect(layout.okLeft, layout.buttonsTop, 1095, 375));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setGeometry(twRect(layout.cancelLeft, layout.buttonsTop, 1095, 375));
    connect(m_ok, &QPushButton::clicked, this, &StageDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &StageDialog::cancelClicked);
}

TickBox* StageDialog::box(const char* name) const { return findChild<TickBox*>(QString::fromLatin1(name)); }

QLineEdit* StageDialog::field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

void StageDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter presses "&Ok" and Escape "&Cancel", also while a field has the focus.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            m_ok->click();
        return;
    case Qt::Key_Escape:
        m_cancel->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace tessark::dialogs
