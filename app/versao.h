#pragma once
// The program's version, as the window's title and --version show it.
#define QUELVORA_VERSAO "24.10be0"
