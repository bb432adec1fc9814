#include "preview/paper_list.h"

#include "engine/resources.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <set>

std::vector<TfrxPaperEntry> frxPaperList()
{
    std::vector<TfrxPaperEntry> list;
    list.push_back({frxGet(QStringLiteral("prCustom")), 256, 0, 0});
    // The default printer's papers; without a printer, every standard paper the platform knows
    // by number (the virtual printer's list).
    QList<QPageSize> sizes = QPrinterInfo::defaultPrinter().supportedPageSizes();
    if (sizes.isEmpty()) {
        for (int id = 0; id < int(QPageSize::LastPageSize); ++id)
            sizes << QPageSize(QPageSize::PageSizeId(id));
    }
    std::set<int> seen;
    for (const QPageSize &size : sizes) {
        const int number = size.windowsId();
        if (number <= 0 || number >= 256 || !seen.insert(number).second)
            continue;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        list.push_back({size.name(), number, mm.width(), mm.height()});
    }
    return list;
}
