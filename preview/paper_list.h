#pragma once
// The papers the page settings dialog offers: first the custom size (256), then the papers of
// the current printer. Kept behind one function so that the dialog does not care where the
// list comes from.
#include <QString>

#include <vector>

struct TfrxPaperEntry {
    QString Name;
    int Number = 256;  // the platform's paper number; 256 is a custom size
    double Width = 0;  // millimetres, portrait
    double Height = 0;
};

std::vector<TfrxPaperEntry> frxPaperList();
