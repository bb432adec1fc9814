#pragma once
// The one QApplication of a printing test program (printers, painting and dialogs need it),
// made at the start of the run and ended inside it, before Qt's own static data goes.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

class AplicacaoDeTeste : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "teste_impressao";
        static char *argv[] = {nome, nullptr};
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment *const kAplicacao =
    ::testing::AddGlobalTestEnvironment(new AplicacaoDeTeste);
