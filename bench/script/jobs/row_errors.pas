// An import's rows checked field by field, each fault raised as an error three calls down: some are
// mended where they are caught and the row goes on, the others raised again with the row's number
// put before the message, with clean-up parts on the way, and counted by the loop over the rows.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

var
  Cleanups, Mended: Integer;

// The digits of a field as a number; an error for any other character.
function DigitsOf(const field, name: string): Integer;
var
  i: Integer;
begin
  if field = '' then RaiseException(erCustomError, name + ' is empty');
  Result := 0;
  for i := 1 to Length(field) do
  begin
    if (field[i] < '0') or (field[i] > '9') then
      RaiseException(erCustomError, name + ' "' + field + '" holds ' + field[i]);
    Result := Result * 10 + Ord(field[i]) - Ord('0');
  end;
end;

function AccountOf(const field: string): Integer;
begin
  Result := DigitsOf(field, 'account');
  if (Result < 1000) or (Result > 8999) then RaiseException(erCustomError, 'account ' + field + ' outside the chart');
end;

// The row's amount times its account's class; an account outside the chart is mended to 1930 on
// even rows.
function RowValue(row: Integer; const account, amount: string): Integer;
var
  acc: Integer;
begin
  try
    try
      acc := AccountOf(account);
    except
      if (row mod 2 = 0) and (Pos('outside', ExceptionParam) > 0) then
      begin
        acc := 1930;
        Mended := Mended + 1;
      end
      else
        RaiseException(erCustomError, 'row ' + IntToStr(row) + ': ' + ExceptionParam);
    end;
    Result := DigitsOf(amount, 'amount') * (acc div 1000);
  finally
    Cleanups := Cleanups + 1;
  end;
end;

var
  i, seed, good, failed, sum, lengths: Integer;
  account, amount, last: string;
begin
  Cleanups := 0;
  Mended := 0;
  good := 0;
  failed := 0;
  sum := 0;
  lengths := 0;
  last := '';
  seed := 1;
  for i := 1 to 150000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    account := IntToStr((seed shr 4) mod 10000);
    amount := IntToStr((seed shr 9) mod 100000);
    case (seed shr 20) mod 16 of
      0: amount := amount + 'x';
      1: amount := '';
      2: account := 'K' + account;
    end;
    try
      sum := (sum + RowValue(i, account, amount)) mod 1000000007;
      good := good + 1;
    except
      failed := failed + 1;
      lengths := lengths + Length(ExceptionParam);
      last := ExceptionParam;
    end;
  end;
  Emit('good ' + IntToStr(good) + ' failed ' + IntToStr(failed) + ' mended ' + IntToStr(Mended) + ' cleanups ' +
    IntToStr(Cleanups) + ' sum ' + IntToStr(sum) + ' lengths ' + IntToStr(lengths) + ' last ' + last);
end.
