/*
 * Builds and drives the page-settings dialog. The constructor lays out the paper, orientation,
 * margin and apply-to groups and wires the controls; LoadFrom fills them from a report page, and
 * StoreTo writes them back. The page keeps lengths in millimetres; the edits show centimetres or
 * inches, converted by format and parse, with the unit fixed once from the report's settings
 * store. FFilling is raised while LoadFrom fills the controls, so the orientation handler does not
 * swap the sizes being loaded.
 */
#include "preview/page_settings.h"

#include "engine/pages.h"
#include "engine/report.h"
#include "engine/resources.h"
#include "preview/dialog_buttons.h"
#include "preview/toolbar_images.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// The paper number of the entry with no fixed size: choosing it changes no edit, and storing it
// leaves the page's paper size as it was.
constexpr int kCustomPaper = 256;

// The store is named by the report's IniFile: a registry-style key ("\Software\Firm\Product")
// becomes the user's settings file of that firm and product; any other name is an INI file.
std::unique_ptr<QSettings> settingsStore(const TfrxReport *report)
{
    const QString name = report ? report->IniFile : QString();
    const QString prefix = QStringLiteral("\\Software\\");
    if (name.startsWith(prefix, Qt::CaseInsensitive)) {
        // Example: "\Software\A\B\C" gives organisation "A" and application "B/C"; with nothing
        // after the prefix, the built-in organisation is used and the application is empty.
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        const QString organisation = parts.value(0, QStringLiteral("Quelvora"));
        const QString application = parts.size() > 1 ? parts.mid(1).join(QLatin1Char('/')) : QString();
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, application);
    }
    return std::make_unique<QSettings>(name, QSettings::IniFormat);
}

}  // namespace

bool TfrxPageSettingsForm::UnitsAreInches(const TfrxReport *report)
{
    // With no report or no IniFile, no store is opened and centimetres are used; a missing or
    // different value also means centimetres.
    if (!report || report->IniFile.isEmpty())
        return false;
    const auto store = settingsStore(report);
    return store->value(QStringLiteral("Form.TfrxDesignerForm/Units"), 0).toInt() == 1;
}

TfrxPageSettingsForm::TfrxPageSettingsForm(TfrxReport *report, QWidget *parent)
    : QDialog(parent), FPapers(frxPaperList()), FInches(UnitsAreInches(report))
{
    setObjectName(QStringLiteral("TfrxPageSettingsForm"));
    setWindowTitle(frxGet(QStringLiteral("400")));
    auto *layout = new QVBoxLayout(this);
    const QString unit = frxGet(FInches ? QStringLiteral("uInch") : QStringLiteral("uCm"));
    // Accepts digits with at most one '.' or ',', including an empty field, which parse reads as
    // 0.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), this);
    auto edit = [&](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setValidator(validator);
        e->setFixedWidth(70);
        return e;
    };
    auto unitLabel = [&] {
        auto *l = new QLabel(unit, this);
        // Each unit label is also collected in the public UnitLabels list.
        UnitLabels << l;
        return l;
    };

    auto *paper = new QGroupBox(frxGet(QStringLiteral("403")), this);
    auto *paperGrid = new QGridLayout(paper);
    SizeCB = new QComboBox(paper);
    SizeCB->setObjectName(QStringLiteral("SizeCB"));
    for (const TfrxPaperEntry &entry : FPapers)
        SizeCB->addItem(entry.Name, entry.Number);
    paperGrid->addWidget(SizeCB, 0, 0, 1, 3);
    WidthE = edit("WidthE");
    HeightE = edit("HeightE");
    paperGrid->addWidget(new QLabel(frxGet(QStringLiteral("401")), paper), 1, 0);
    paperGrid->addWidget(WidthE, 1, 1);
    paperGrid->addWidget(unitLabel(), 1, 2);
    paperGrid->addWidget(new QLabel(frxGet(QStringLiteral("402")), paper), 2, 0);
    paperGrid->addWidget(HeightE, 2, 1);
    paperGrid->addWidget(unitLabel(), 2, 2);
    layout->addWidget(paper);

    auto *orientation = new QGroupBox(frxGet(QStringLiteral("404")), this);
    auto *orientationGrid = new QGridLayout(orientation);
    PortraitRB = new QRadioButton(frxGet(QStringLiteral("410")), orientation);
    PortraitRB->setObjectName(QStringLiteral("PortraitRB"));
    LandscapeRB = new QRadioButton(frxGet(QStringLiteral("411")), orientation);
    LandscapeRB->setObjectName(QStringLiteral("LandscapeRB"));
    auto picture = [&](const char *name) {
        auto *l = new QLabel(orientation);
        l->setPixmap(frxToolbarImage(QLatin1String(name)).pixmap(32, 32));
        l->setFixedSize(34, 34);
        return l;
    };
    orientationGrid->addWidget(picture("Portrait"), 0, 0);
    orientationGrid->addWidget(PortraitRB, 0, 1);
    orientationGrid->addWidget(picture("Landscape"), 1, 0);
    orientationGrid->addWidget(LandscapeRB, 1, 1);
    layout->addWidget(orientation);

    auto *margins = new QGroupBox(frxGet(QStringLiteral("409")), this);
    auto *marginGrid = new QGridLayout(margins);
    LeftE = edit("LeftE");
    TopE = edit("TopE");
    RightE = edit("RightE");
    BottomE = edit("BottomE");
    // Entry i goes to grid row i/2 and column block (i%2)*3, so Left and Top share row 0, Right
    // and Bottom share row 1, each as label, edit and unit.
    const std::pair<const char *, QLineEdit *> marginEdits[] = {{"405", LeftE}, {"406", TopE}, {"407", RightE}, {"408", BottomE}};
    for (int i = 0; i < 4; ++i) {
        marginGrid->addWidget(new QLabel(frxGet(QLatin1String(marginEdits[i].first)), margins), i / 2, (i % 2) * 3);
        marginGrid->addWidget(marginEdits[i].second, i / 2, (i % 2) * 3 + 1);
        marginGrid->addWidget(unitLabel(), i / 2, (i % 2) * 3 + 2);
    }
    layout->addWidget(margins);

    auto *other = new QGroupBox(frxGet(QStringLiteral("412")), this);
    auto *otherLayout = new QVBoxLayout(other);
    ApplyToCurRB = new QRadioButton(frxGet(QStringLiteral("413")), other);
    ApplyToCurRB->setObjectName(QStringLiteral("ApplyToCurRB"));
    ApplyToAllRB = new QRadioButton(frxGet(QStringLiteral("414")), other);
    ApplyToAllRB->setObjectName(QStringLiteral("ApplyToAllRB"));
    // Applying to the current page only is the initial choice.
    ApplyToCurRB->setChecked(true);
    otherLayout->addWidget(ApplyToCurRB);
    otherLayout->addWidget(ApplyToAllRB);
    layout->addWidget(other);

    layout->addWidget(frxOkCancelButtons(this));

    // activated and textEdited fire only on user action, not on setCurrentIndex or setText, so
    // filling the controls in code never resets the paper choice.
    connect(SizeCB, &QComboBox::activated, this, &TfrxPageSettingsForm::paperChosen);
    connect(WidthE, &QLineEdit::textEdited, this, &TfrxPageSettingsForm::sizeTyped);
    connect(HeightE, &QLineEdit::textEdited, this, &TfrxPageSettingsForm::sizeTyped);
    // Turning the sheet swaps its sides.
    connect(LandscapeRB, &QRadioButton::toggled, this, [this](bool) {
        if (FFilling)
            return;
        const QString w = WidthE->text();
        WidthE->setText(HeightE->text());
        HeightE->setText(w);
    });
}

// Rounds to two decimals in the shown unit and drops them when the result is whole: 210 mm in
// centimetres gives "21", while 215.9 mm in inches gives 8.5, shown with two decimals in the
// current locale.
QString TfrxPageSettingsForm::format(double millimetres) const
{
    const double value = FInches ? millimetres / 25.4 : millimetres / 10;
    const double rounded = std::round(value * 100) / 100;
    if (std::abs(rounded - std::round(rounded)) < 1e-9)
        return QString::number(qint64(std::llround(rounded)));
    return QLocale().toString(rounded, 'f', 2);
}

double TfrxPageSettingsForm::parse(const QLineEdit *edit) const
{
    QString text = edit->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = text.toDouble();
    return FInches ? value * 25.4 : value * 10;
}

bool TfrxPageSettingsForm::LoadFrom(const TfrxReportPage *page)
{
    if (!page)
        return false;
    FFilling = true;
    WidthE->setText(format(page->PaperWidth()));
    HeightE->setText(format(page->PaperHeight()));
    // Without a matching paper number the first entry stays selected; when several entries match,
    // the last one wins.
    int index = 0;
    for (std::size_t i = 0; i < FPapers.size(); ++i)
        if (FPapers[i].Number == page->PaperSize())
            index = int(i);
    SizeCB->setCurrentIndex(index);
    (page->Orientation() == poLandscape ? LandscapeRB : PortraitRB)->setChecked(true);
    LeftE->setText(format(page->LeftMargin));
    TopE->setText(format(page->TopMargin));
    RightE->setText(format(page->RightMargin));
    BottomE->setText(format(page->BottomMargin));
    FFilling = false;
    return true;
}

void TfrxPageSettingsForm::paperChosen(int index)
{
    // Ignores an index out of range and the custom-paper entry, leaving the edits as they are.
    if (index < 0 || index >= int(FPapers.size()) || FPapers[std::size_t(index)].Number == kCustomPaper)
        return;
    const TfrxPaperEntry &entry = FPapers[std::size_t(index)];
    // In landscape the entry's width and height go into the edits swapped.
    const bool landscape = LandscapeRB->isChecked();
    WidthE->setText(format(landscape ? entry.Height : entry.Width));
    HeightE->setText(format(landscape ? entry.Width : entry.Height));
}

void TfrxPageSettingsForm::sizeTyped()
{
    SizeCB->setCurrentIndex(0);
}

bool TfrxPageSettingsForm::ApplyToAll() const
{
    return ApplyToAllRB->isChecked();
}

void TfrxPageSettingsForm::StoreTo(TfrxReportPage *page) const
{
    if (!page)
        return;
    page->SetOrientation(LandscapeRB->isChecked() ? poLandscape : poPortrait);
    page->SetPaperWidth(parse(WidthE));
    page->SetPaperHeight(parse(HeightE));
    // The paper number is written only when it is not the custom entry; the width and height above
    // are written either way.
    const int number = SizeCB->currentData().toInt();
    if (number != kCustomPaper)
        page->SetPaperSize(number);
    page->LeftMargin = parse(LeftE);
    page->TopMargin = parse(TopE);
    page->RightMargin = parse(RightE);
    page->BottomMargin = parse(BottomE);
}
