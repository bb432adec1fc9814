#pragma once
// What the printer receives for a print of prepared pages: the sheets the loop fills, written by
// the export filter of the engine's list that writes sheets (the PDF writer).
#include "platform/printing/BackendImpressao.h"

class TfrxPreviewPages;

// Empty when no such filter exists in the program.
impressao::FabricaDocumento frxPrintDocument(TfrxPreviewPages *pages);
