/*
 * Writes the document the head dataset stands on as one XML item. The item holds a head element
 * with optional key attributes, a rows element with one row per kit row, and, for orders with the
 * setting on, a parcels element. Each layout row names the datasets, elements, keys and
 * refused-value rules to use. While writing, it appends the document's customer or supplier, and
 * each article row, to the include selections that the export writes after the documents. Orders
 * and invoices also get VAT per row and on the head, as integers, with any difference taken off
 * the last row.
 */
#include "export/document_nodes.h"

#include <optional>

#include "core/app_logger.h"
#include "core/string_utils.h"
#include "export/selection_tables.h"
#include "export/value_text.h"
#include "platform/data/field.h"
#include "platform/rtl/hundredths_text.h"
#include "platform/rtl/number_text.h"
#include "platform/xml/xml_error.h"

namespace tv {
namespace {

constexpr std::string_view kKey = "key";
constexpr std::string_view kRowsElement = "rows";
constexpr std::string_view kRowElement = "row";
constexpr std::string_view kArticleColumn = "artnr";

// Kit fields: the document's number (head field 0), and of each row its article and its type
// (empty for an article row).
constexpr int kDocumentNumber = 0;
constexpr int kRowArticle = 0;
constexpr int kRowType = 19;
// Parcels: their order's number, and what their elements are named after.
constexpr int kParcelOrder = 11;
constexpr std::string_view kParcelHead = "atKolliHuvud";
constexpr std::string_view kParcelRows = "atKolliRader";

// Field 14 of the head is read both for the customerkey attribute in SetKeys and for the customer
// selection in AddReference.
constexpr TDocumentReference kCustomer{"customerkey", 14, &TSelectionTables::CDSKundUrval};
// Purchase documents add their supplier on every document, as often as it comes.
constexpr TDocumentReference kSupplier{"", 1, &TSelectionTables::CDSLeverantorUrval};

// Only orders write parcels, and they always strip their reference attribute.
constexpr TDocumentLayout kOrderLayout{
    .Item = "order",
    .Head = "atOrder",
    .Rows = "atOrderRader",
    .HeadData = &TExportDataSets::AdkOrder,
    .Keys = TDocumentKeys::KeyAndStrippedReference,
    .Reference = kCustomer,
    .HeadValues = TRefusedValue::StripAndLogReads,
    .RowValues = TRefusedValue::StripAndLogRows,
    .CalculatesVat = true,
    .SettingsTable = "CDSExportOrderPrefs",
    .ParcelsSetting = "ORDER_INCLUDES_KOLLI",
};
// A head value the document refuses keeps its element, logged and stripped, as for orders,
// rather than the element vanishing without a word.
constexpr TDocumentLayout kOfferLayout{
    .Item = "offer",
    .Head = "atOffert",
    .Rows = "atOffertRader",
    .HeadData = &TExportDataSets::AdkOffert,
    .Keys = TDocumentKeys::KeyAndReference,
    .Reference = kCustomer,
    .HeadValues = TRefusedValue::StripAndLogReads,
    .RowValues = TRefusedValue::Raise,
};
// Invoices write no key attributes, but they still collect their customer through AddReference and
// compute VAT.
constexpr TDocumentLayout kInvoiceLayout{
    .Item = "invoice",
    .Head = "atFakturor",
    .Rows = "atFakturaRader",
    .HeadData = &TExportDataSets::ADKFakturor,
    .Keys = TDocumentKeys::None,
    .Reference = kCustomer,
    .HeadValues = TRefusedValue::StripAlways,
    .RowValues = TRefusedValue::StripAlways,
    .CalculatesVat = true,
};

// Purchase orders neither set keys nor compute VAT, so the empty attribute of kSupplier is never
// used; their supplier and articles are still collected for the includes.
constexpr TDocumentLayout kBestLayout{
    .Item = "best",
    .Head = "atBestallningar",
    .Rows = "atBestallningrader",
    .HeadData = &TExportDataSets::ADKBest,
    .Keys = TDocumentKeys::None,
    .Reference = kSupplier,
    .HeadValues = TRefusedValue::StripAndLogRows,
    .RowValues = TRefusedValue::StripAndLogRows,
};
// Supplier invoices collect their supplier but no articles, matching their single include.
constexpr TDocumentLayout kSupplierInvoiceLayout{
    .Item = "supplierinvoice",
    .Head = "atLevFakturor",
    .Rows = "atLevFakturaRader",
    .HeadData = &TExportDataSets::ADKLevFakturor,
    .Keys = TDocumentKeys::None,
    .Reference = kSupplier,
    .HeadValues = TRefusedValue::StripAndLogNamingOthers,
    .RowValues = TRefusedValue::StripAndLogRows,
    .CollectsArticles = false,
};

}  // namespace

void TDocumentNodes::writeOrderNode(TXMLNode& container) {
    WriteDocument(kOrderLayout, container);
}

void TDocumentNodes::writeOfferNode(TXMLNode& container) {
    WriteDocument(kOfferLayout, container);
}

void TDocumentNodes::writeInvoiceNode(TXMLNode& container) {
    WriteDocument(kInvoiceLayout, container);
}

void TDocumentNodes::writeBestNode(TXMLNode& container) {
    WriteDocument(kBestLayout, container);
}

void TDocumentNodes::writeSupplierInvoiceNode(TXMLNode& container) {
    WriteDocument(kSupplierInvoiceLayout, container);
}

void TDocumentNodes::WriteDocument(const TDocumentLayout& layout, TXMLNode& container) {
    TAdkDataSet& head = fModule.KitDataSet(layout.HeadData);
    // The rows are walked from the first, so any position left by an earlier document does not
    // matter.
    TAdkDataSet& rows = fModule.RowsOf(head);
    TRecordNodes& nodes = fModule.Nodes();
    const TFormatSettings& settings = head.FormatSettings();

    TXMLNode* item = container.AddChild(layout.Item);
    TXMLNode* headNode = item->AddChild(layout.Head);
    SetKeys(layout, *headNode, head);
    // The rows element is added before the head's fields, but those go into headNode, so the item
    // still reads head, rows, then parcels.
    TXMLNode* rowsNode = item->AddChild(kRowsElement);
    // Appends this document's customer or supplier number to the include selection that Export
    // emptied; WriteIncludes later writes those records.
    AddReference(layout.Reference, head);
    nodes.AddMappedFields(*headNode, layout.Head, head, layout.HeadValues);

    std::optional<TCalculatedVat> vat;
    // Built from the head before the rows, then fed each row by AddRow, which returns that row's
    // VAT.
    if (layout.CalculatesVat) vat.emplace(head);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TXMLNode* row = rowsNode->AddChild(kRowElement);
        nodes.AddMappedFields(*row, layout.Rows, rows, layout.RowValues);
        if (vat) {
            const int64_t rowVat = vat->AddRow(rows);
            AddNumber(*row, kRowVat, rowVat);
            row->AddChild(kRowVatFloat)->SetText(HundredthsToStr(rowVat, settings));
        }
        if (layout.CollectsArticles) AddArticle(rows);
    }
    // The parcels setting must be exactly 1, and only orders have such a setting.
    if (!layout.ParcelsSetting.empty() &&
        fModule.Settings(layout.SettingsTable).FieldByName(layout.ParcelsSetting).AsInteger() == 1)
        WriteParcels(*item, head);
    // Offers, purchase orders and supplier invoices end here with no VAT elements.
    if (!vat) return;
    WriteHeadVat(*headNode, *vat, settings);
    const int64_t difference = vat->Difference();
    // A document without rows has nothing to adjust, so its difference stays only on the head.
    if (difference != 0 && rowsNode->HasChildNodes()) AdjustLastRow(*rowsNode, difference);
}

void TDocumentNodes::SetKeys(const TDocumentLayout& layout, TXMLNode& head, const TAdkDataSet& data) {
    if (layout.Keys == TDocumentKeys::None) return;
    std::string scratch;
    // The key is the document number, head field 0, and it is set even when the reference below is
    // empty.
    head.SetAttribute(kKey, FieldText(data.FieldByAdkIndex(kDocumentNumber), scratch));
    const std::string reference = data.FieldByAdkIndex(layout.Reference.KitField).AsString();
    // An empty reference adds no attribute.
    if (reference.empty()) return;
    const std::string_view attribute = layout.Reference.Attribute;
    if (layout.Keys == TDocumentKeys::KeyAndStrippedReference) {
        head.SetAttribute(attribute, StripCharsInSet2(reference));
        return;
    }
    // Offers try the reference as it stands and strip it only when the XML layer refuses it.
    try {
        head.SetAttribute(attribute, reference);
    } catch (const EXMLDocError&) {
        head.SetAttribute(attribute, StripCharsInSet2(reference));
    }
}

void TDocumentNodes::AddReference(const TDocumentReference& reference, const TAdkDataSet& data) {
    // A number already in a selection that refuses duplicates is simply not added again.
    try {
        // Any exception other than a duplicate key propagates to Export and ends the run.
        AppendSelectionKey((fModule.Selections().*reference.Selection)(),
                           data.FieldByAdkIndex(reference.KitField).AsString());
    } catch (const ESelectionKeyTwice&) {
    }
}

void TDocumentNodes::AddArticle(const TAdkDataSet& rows) {
    // A row with a type is not an article row and adds nothing.
    if (!rows.FieldByAdkIndex(kRowType).AsString().empty()) return;
    const std::string number = rows.FieldByAdkIndex(kRowArticle).AsString();
    TClientDataSet& articles = fModule.Selections().CDSArtikelUrval();
    // Locate finds a number already collected before AppendSelectionKey is tried, so an article
    // repeated on a document, or across the documents of one file, is added once.
    if (articles.Locate(kArticleColumn, Variant::FromUtf8(number))) return;
    // An article that cannot be added is left out of the include; the document is written.
    try {
        AppendSelectionKey(articles, number);
    } catch (const std::exception& e) {
        AppLogger().LogWarn(number, e);
    }
}

void TDocumentNodes::WriteParcels(TXMLNode& item, const TAdkDataSet& head) {
    TAdkDataSet& parcels = fModule.KitDataSet(&TExportDataSets::ADKKolli);
    TAdkDataSet& parcelRows = fModule.RowsOf(parcels);
    TRecordNodes& nodes = fModule.Nodes();
    // The sort order is set before the find, which looks parcels up by the order's number.
    if (parcels.AdkSortOrder() != asKolliOrderNr) parcels.SetAdkSortOrder(asKolliOrderNr);
    std::string scratch;
    const TField& order = head.FieldByAdkIndex(kDocumentNumber);
    // The kit keeps a find on parcels to the parcels of that order; the walk still stops at the
    // first parcel of another one.
    bool positioned = parcels.AdkNavFind(std::string(FieldText(order, scratch)), true, true);
    // When the order has no parcel, no parcels element is written at all.
    if (!positioned) return;
    TXMLNode* parcelsNode = item.AddChild("parcels");
    // Both order numbers are compared as floats; the loop also ends when AdkNavNext reports no
    // further parcel.
    while (positioned && parcels.FieldByAdkIndex(kParcelOrder).AsFloat() == order.AsFloat()) {
        TXMLNode* parcel = parcelsNode->AddChild("parcel");
        nodes.AddMappedFields(*parcel, kParcelHead, parcels, TRefusedValue::Raise);
        // Each parcel's rows are walked from the first through RowsOf(parcels) before the walk
        // moves to the next parcel.
        for (parcelRows.First(); !parcelRows.Eof(); parcelRows.Next())
            nodes.AddMappedFields(*parcel->AddChild("parcelrow"), kParcelRows, parcelRows, TRefusedValue::Raise);
        positioned = parcels.AdkNavNext();
    }
}

void TDocumentNodes::WriteHeadVat(TXMLNode& head, const TCalculatedVat& vat,
                                  const TFormatSettings& settings) {
    // Freight and dispatch fee are written only as integers; the row sum and the total are also
    // written as text, using the head's format settings.
    AddNumber(head, kHeadFreightVat, vat.Freight());
    AddNumber(head, kHeadDispatchFeeVat, vat.DispatchFee());
    AddNumber(head, kHeadRowVat, vat.RowSum());
    head.AddChild(kHeadRowVatFloat)->SetText(HundredthsToStr(vat.RowSum(), settings));
    AddNumber(head, kHeadVat, vat.Total());
    head.AddChild(kHeadVatFloat)->SetText(HundredthsToStr(vat.Total(), settings));
    AddNumber(head, kHeadVatDifference, vat.Difference());
}

void TDocumentNodes::AdjustLastRow(TXMLNode& rows, int64_t difference) {
    // WriteDocument calls this only when the rows element has children.
    TXMLNode& last = *rows.ChildNode(rows.ChildCount() - 1);
    TXMLNode* rowVat = last.FindNode(kRowVat);
    // A last row with no VAT element, or a VAT of 0, is left alone, and the difference then goes
    // onto no other row.
    if (!rowVat || rowVat->Text() == "0") return;
    // The difference is calculated minus stored: taking it off the last row brings the calculated
    // total onto the stored one, so a receiver that adds up the rows gets the document's VAT.
    const std::string before = rowVat->Text();
    // A last row of 2500 with a difference of 3 becomes 2497; with a difference of -2 it becomes
    // 2502.
    const int64_t adjusted = StrToInt64(before) - difference;
    // The text from before the adjustment is kept in its own element on the same row.
    last.AddChild(kRowVatBeforeAdjustment)->SetText(before);
    rowVat->SetText(IntToStr(adjusted));
}

void TDocumentNodes::AddNumber(TXMLNode& parent, std::string_view name, int64_t hundredths) {
    parent.AddChild(name)->SetText(IntToStr(hundredths));
}

}  // namespace tv
