/*
 * Adapts the engine's sheet writer to the printer layer's sheet-document interface.
 * frxPrintDocument returns a factory that, on each call, makes a new writer from the sheet export
 * found by frxFindSheetExport and wraps it in DocumentoDoRelatorio, which forwards every step to
 * that writer. Colocar turns the 1-based page number into the writer's 0-based index and passes
 * the pages' CopyNo, which the print loop sets before it draws.
 */
#include "preview/print_document.h"

#include "engine/preview_pages.h"
#include "engine/sheet_export.h"

namespace {

// The printer layer's document over the engine's sheet writer; the copy a page shows is the one
// the loop is drawing.
class DocumentoDoRelatorio : public impressao::DocumentoFolhas {
public:
    DocumentoDoRelatorio(TfrxPreviewPages *pages, std::unique_ptr<TfrxSheetWriter> writer)
        : pages_(pages), writer_(std::move(writer)) {}

    bool Iniciar(QIODevice &saida, const QString &titulo) override {
        return writer_->BeginDocument(pages_, &saida, titulo);
    }
    void IniciarFolha(double largura, double altura) override { writer_->BeginSheet(largura, altura); }
    void Colocar(int pagina, const QTransform &matriz, const QRectF &recorte) override {
        writer_->PlacePage(pagina - 1, pages_->CopyNo, matriz, recorte);
    }
    void FinalizarFolha() override { writer_->EndSheet(); }
    void Finalizar() override { writer_->EndDocument(); }

private:
    TfrxPreviewPages *pages_;
    std::unique_ptr<TfrxSheetWriter> writer_;
};

}  // namespace

impressao::FabricaDocumento frxPrintDocument(TfrxPreviewPages *pages) {
    TfrxSheetExport *sheets = frxFindSheetExport();
    // Without a sheet export the factory is empty, as the header states.
    if (!sheets) return {};
    // pages and sheets are captured as raw pointers, so both must outlive every use of the
    // factory.
    return [pages, sheets]() -> std::unique_ptr<impressao::DocumentoFolhas> {
        return std::make_unique<DocumentoDoRelatorio>(pages, sheets->NewSheetWriter());
    };
}
