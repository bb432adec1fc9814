#pragma once
// The progress gauge of the main window: a bar filling from the left in maroon with the
// percentage done centred over it. Where the fill lies under the figures they are white, and
// black on the empty part, so the percentage reads at every position (black on maroon did not).
#include <QColor>
#include <QProgressBar>

class Medidor : public QProgressBar {
    Q_OBJECT
public:
    Medidor(const QColor &preenchimento, QWidget *pai);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QColor preenchimento_;
};
