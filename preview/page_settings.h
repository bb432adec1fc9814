#pragma once
// "Configurações da página": paper size, orientation and margins of the page shown, applied to
// it alone or to every page of the report (which is then built again). Lengths are shown in
// centimetres or inches as the report's settings store says.
#include "preview/paper_list.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TfrxReport;
class TfrxReportPage;

class TfrxPageSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxPageSettingsForm(TfrxReport *report, QWidget *parent = nullptr);

    // Shows the page's settings; false without a page.
    bool LoadFrom(const TfrxReportPage *page);
    // Writes the dialog's settings into a page.
    void StoreTo(TfrxReportPage *page) const;
    bool ApplyToAll() const;
    bool Inches() const { return FInches; }

    // "Units" of section "Form.TfrxDesignerForm" in the report's settings store: 1 means inches.
    static bool UnitsAreInches(const TfrxReport *report);

    QLineEdit *WidthE, *HeightE;
    QComboBox *SizeCB;
    QRadioButton *PortraitRB, *LandscapeRB;
    QLineEdit *LeftE, *TopE, *RightE, *BottomE;
    QRadioButton *ApplyToCurRB, *ApplyToAllRB;
    QList<QLabel *> UnitLabels;

private:
    QString format(double millimetres) const;
    double parse(const QLineEdit *edit) const;
    void paperChosen(int index);
    void sizeTyped();

    std::vector<TfrxPaperEntry> FPapers;
    bool FInches = false;
    bool FFilling = false;
};
