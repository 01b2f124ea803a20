/*
 * Runs SQL through a connection for a query dataset and a command. As the query opens,
 * InternalInitFieldDefs executes its statement, keeps the rows and column descriptions, and
 * defines fields from the columns when the query has none of its own. InternalOpenData then
 * converts each row into the dataset's records. The query reparses its parameters only when its
 * text changes, the command on each SetCommandText. Both register for free notification on their
 * connection and clear the pointer when it is destroyed.
 */
#include "platform/db/ado_query.h"

#include "platform/data/db_error.h"
#include "platform/data/field_text.h"
#include "platform/db/result_fields.h"
#include "platform/db/sql_parameters.h"
#include "platform/rtl/class_info.h"

namespace tv {

using namespace db_detail;

namespace {

constexpr std::string_view kNoConnection = "Missing Connection or ConnectionString";
constexpr std::string_view kNoResultSet = "CommandText does not return a result set";

// Raises when no connection is assigned; a closed one is opened here, which may itself raise.
TADOConnection& OpenedConnection(TADOConnection* connection) {
    if (!connection) DatabaseError(kNoConnection);
    if (!connection->Connected()) connection->Open();  // a closed connection opens on demand
    return *connection;
}

// Moves the free notification from the old connection to the new; an unchanged pointer returns
// early so it is never registered twice. The destructors pass null to unregister.
void Follow(TComponent* self, TADOConnection*& current, TADOConnection* next) {
    if (current == next) return;
    if (current) current->RemoveFreeNotification(self);
    current = next;
    if (current) current->FreeNotification(self);
}

}  // namespace

// ---------------------------------------------------------------- TADOQuery

const TClassInfo& TADOQuery::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TADOQuery>("TADOQuery")
            .Published("Connection", &TADOQuery::Connection, &TADOQuery::SetConnection)
            .Published("SQL", &TADOQuery::SQLStrings)
            .Build();
    return info;
}

TADOQuery::TADOQuery(TComponent* AOwner) : TDataSet(AOwner), sql_(std::make_unique<TStringList>()) {}

TADOQuery::~TADOQuery() {
    Follow(this, connection_, nullptr);
}

void TADOQuery::SetConnection(TADOConnection* connection) {
    Follow(this, connection_, connection);
}

void TADOQuery::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    // Cleared so a later open or ExecSQL raises kNoConnection instead of using a destroyed
    // connection.
    if (Operation == opRemove && AComponent == connection_) connection_ = nullptr;
}

TParameters& TADOQuery::Parameters() {
    const std::string text = sql_->Text();
    // The whole text is compared, so an edit to any line reparses the parameter names.
    if (text != parsedText_) {
        parameters_.Assign(ParseSqlParameters(text).names);
        parsedText_ = text;
    }
    return parameters_;
}

int TADOQuery::ExecSQL() {
    TADOConnection& connection = OpenedConnection(connection_);
    // Called for its effect: parsedText_ and parameters_ are brought up to date with the SQL lines
    // before the text is parsed again to run.
    Parameters();
    connection.Run(ParseSqlParameters(parsedText_), parameters_, &rowsAffected_);
    return rowsAffected_;
}

void TADOQuery::InternalInitFieldDefs() {
    TADOConnection& connection = OpenedConnection(connection_);
    Parameters();
    auto result =
        std::make_unique<ResultSet>(connection.Run(ParseSqlParameters(parsedText_), parameters_, nullptr));
    // A statement without result columns is refused before rowsAffected_ or the field definitions
    // change.
    if (!result->hasColumns) DatabaseError(kNoResultSet);
    // -1 marks that the last run returned rows, not a count of changes.
    rowsAffected_ = -1;
    pendingFields_ = std::move(result->fields);
    // When the query has fields of its own, its definitions are left alone and result columns are
    // matched to those fields by name at open.
    if (FieldCount() == 0) {  // no fields of its own: the result's columns
        FieldDefs().Clear();
        for (const TResultField& field : pendingFields_)
            FieldDefs().Add(field.column.Name, field.column.DataType, field.column.Size);
    }
    // Kept until InternalOpenData stores the rows, which therefore needs this method to have run
    // first.
    pending_ = std::move(result);
}

void TADOQuery::InternalOpenData() {
    if (!pending_) return;
    // Moved into a local so the rows are released when the method ends, even if a conversion
    // throws, and a second call finds nothing pending.
    const std::unique_ptr<ResultSet> result = std::move(pending_);
    std::vector<TField*> target(pendingFields_.size());
    // Columns are matched to fields by name; a column with no field of that name gets null and its
    // cells are skipped below.
    for (size_t c = 0; c < pendingFields_.size(); ++c) target[c] = FindField(pendingFields_[c].column.Name);
    std::string scratch;
    for (const auto& row : result->rows) {
        data_detail::RecordBuffer& buffer = BeginBulkRecord();
        for (size_t c = 0; c < row.size(); ++c) {
            if (!target[c]) continue;
            // FieldNo counts from 1, while the buffer and layout index fields from 0.
            const auto no = static_cast<size_t>(target[c]->FieldNo() - 1);
            // Set stores without checks, so ConvertToField first turns the cell into a value of
            // the field's type.
            buffer.Set(no, Layout().kinds[no],
                       ConvertToField(*target[c], CellValue(row[c], pendingFields_[c]), scratch));
        }
        EndBulkRecord();
    }
}

// ---------------------------------------------------------------- TADOCommand

const TClassInfo& TADOCommand::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TADOCommand>("TADOCommand")
            .Published("Connection", &TADOCommand::Connection, &TADOCommand::SetConnection)
            .Published("CommandText", &TADOCommand::CommandText, &TADOCommand::SetCommandText)
            .Build();
    return info;
}

TADOCommand::TADOCommand(TComponent* AOwner) : TComponent(AOwner) {}

TADOCommand::~TADOCommand() {
    Follow(this, connection_, nullptr);
}

void TADOCommand::SetConnection(TADOConnection* connection) {
    Follow(this, connection_, connection);
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == connection_) connection_ = nullptr;
}

void TADOCommand::SetCommandText(std::string text) {
    commandText_ = std::move(text);
    // The parameter names are reparsed on every change of the text.
    parameters_.Assign(ParseSqlParameters(commandText_).names);
}

int TADOCommand::Execute() {
    int changes = 0;
    OpenedConnection(connection_).Run(ParseSqlParameters(commandText_), parameters_, &changes);
    return changes;
}

}  // namespace tv
