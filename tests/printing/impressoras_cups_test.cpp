// The printer list read from the real CUPS scheduler.
#include "aplicacao.h"
#include "fila_cups.h"

#include "platform/printing/BackendCups.h"
#include "platform/printing/Impressoras.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(ImpressorasCups, ListTheQueueWithItsDeviceAndPapers) {
    const QString motivo = PrepararFilaPdf();
    if (!motivo.isEmpty()) {
        std::fprintf(stderr, "%s\n", motivo.toUtf8().constData());
        GTEST_SKIP() << motivo.toStdString();
    }
    TfrxPrinters printers(std::make_shared<impressao::BackendCups>());
    ASSERT_TRUE(printers.HasPhysicalPrinters());
    // Looked up in lower case though the queue is QuelvoraPDF, since IndexOf ignores case.
    const int i = printers.IndexOf(QStringLiteral("quelvorapdf"));
    ASSERT_GE(i, 0) << printers.Printers().join(", ").toStdString();
    TfrxPrinter *p = printers.Items(i);
    EXPECT_EQ(p->Port(), "cups-pdf:/");
    EXPECT_TRUE(p->Initialized());
    EXPECT_GT(p->DPIX(), 0);
    EXPECT_EQ(p->DPIX(), p->DPIY());
    // The paper list starts with the custom paper, number 256, ahead of the queue's own papers,
    // just as the bin list starts with bin 7.
    EXPECT_EQ(p->Papers().first().numero, 256);
    double w = 0, h = 0;
    // Papers 9 and 1 come back as 210 × 297 mm and 215.9 mm wide, each within half a millimetre.
    ASSERT_TRUE(p->PaperDimensions(9, w, h)) << p->PaperNames().join(", ").toStdString();
    EXPECT_NEAR(w, 210, 0.5);
    EXPECT_NEAR(h, 297, 0.5);
    ASSERT_TRUE(p->PaperDimensions(1, w, h));
    EXPECT_NEAR(w, 215.9, 0.5);
    EXPECT_EQ(p->Bins().first().numero, 7);
    EXPECT_GE(p->LeftMargin(), 0);
}
