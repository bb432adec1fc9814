#pragma once
// The preview's own 16 × 16 toolbar pictures, drawn at first use: printer, folder, disk, arrow
// out of a page, PDF page, letter, magnifier, zoom in and out, full screen, outline, thumbnails,
// margins, pencil, the four navigation arrows and the two page orientations.
#include <QIcon>
#include <QString>

// Name as the control it belongs to: "PrintB", "OpenB", ..., "Portrait", "Landscape".
QIcon frxToolbarImage(const QString &control);
