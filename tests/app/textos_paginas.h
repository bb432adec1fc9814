#pragma once
// What the prepared pages show, for tests: "name text" of every memo with text, page after page.
#include "engine/pages.h"
#include "engine/preview_pages.h"
#include "engine/views.h"

#include <QStringList>

inline QStringList textos(TfrxPreviewPages &paginas) {
    QStringList out;
    for (int i = 0; i < paginas.Count(); ++i)
        for (TfrxComponent *c : paginas.GetPage(i)->AllObjects())
            if (auto *m = dynamic_cast<TfrxCustomMemoView *>(c); m && !m->Text().trimmed().isEmpty())
                out << m->Name() + u' ' + m->Text().trimmed();
    return out;
}
