#pragma once
// The inconsistency report's geometry, in 96-dpi pixels, as the report definition
// (report/listagem.cpp) lays it out on its landscape page: the engine tests borrow its bands and
// columns so that what they check is what the real listing does. One place for the numbers.

namespace listing {

struct Box {
    double left, top, width, height;
};

// The landscape page: printable area and the page footer at its bottom.
constexpr double PrintableWidth = 1209.4496;
constexpr double PrintableHeight = 831.4966;
constexpr double FooterHeight = 22.67718;
// PrintableHeight − FooterHeight, written as the report stores it (the difference in doubles
// is 808.8194199999999).
constexpr double FooterTop = 808.81942;
constexpr double DesignFooterTop = 453.5436;                 // where the footer sits in the design

// Bands: the title, the column headings under it, one listing row.
constexpr double TitleTop = 18.89765;
constexpr double TitleHeight = 52.91342;
constexpr double HeadingHeight = 88.14966;
constexpr double RowTop = 241.88992;
constexpr double RowHeight = 46.13389;

// One 10-point line of text in a memo.
constexpr double LineHeight = 18.89765;

// Columns of a row: the product description (9 points, two lines), the CST code, and the rule
// after the CST columns.
constexpr Box Product{2, 0, 211.65368, 30.23624};
constexpr Box Code{475.46475, 3.77953, 49.13389, 18.89765};
constexpr Box Rule{577.51206, 2.55906, 0, 45.35436};

}  // namespace listing
