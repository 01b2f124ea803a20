// Balances per account and cost centre kept in a hash table of strings with open addressing: double
// hashing over a table of a power of two slots, removed keys left as markers that later inserts
// take again, and lookups, additions and removals mixed as a day's postings mix them.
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

const
  Size = 8192;
  Free = 0;
  Used = 1;
  Removed = 2;

var
  Keys: array of string;
  Balances: array of Int64;
  States: array of Integer;
  Probes, Live: Integer;

function HashOf(const key: string; factor: Integer): Integer;
var
  i: Integer;
begin
  Result := 0;
  for i := 1 to Length(key) do
    Result := (Result * factor + Ord(key[i])) mod 1000003;
end;

// The slot that holds key, or -1.
function Find(const key: string): Integer;
var
  at, step, n: Integer;
begin
  at := HashOf(key, 31) mod Size;
  step := (HashOf(key, 37) mod Size) or 1;
  Result := -1;
  for n := 1 to Size do
  begin
    Probes := Probes + 1;
    if States[at] = Free then Exit;
    if (States[at] = Used) and (Keys[at] = key) then
    begin
      Result := at;
      Exit;
    end;
    at := (at + step) mod Size;
  end;
end;

procedure Post(const key: string; amount: Int64);
var
  at, step, n, slot: Integer;
begin
  slot := Find(key);
  if slot >= 0 then
  begin
    Balances[slot] := Balances[slot] + amount;
    Exit;
  end;
  at := HashOf(key, 31) mod Size;
  step := (HashOf(key, 37) mod Size) or 1;
  for n := 1 to Size do
  begin
    if States[at] <> Used then
    begin
      States[at] := Used;
      Keys[at] := key;
      Balances[at] := amount;
      Live := Live + 1;
      Exit;
    end;
    at := (at + step) mod Size;
  end;
  RaiseException(erCustomError, 'the table is full');
end;

procedure Remove(const key: string);
var
  slot: Integer;
begin
  slot := Find(key);
  if slot < 0 then Exit;
  States[slot] := Removed;
  Keys[slot] := '';
  Live := Live - 1;
end;

var
  i, seed, account, slot, found: Integer;
  key: string;
  total, checksum: Int64;
begin
  SetLength(Keys, Size);
  SetLength(Balances, Size);
  SetLength(States, Size);
  for i := 0 to Size - 1 do States[i] := Free;
  Probes := 0;
  Live := 0;
  found := 0;
  seed := 12;
  checksum := 0;
  for i := 1 to 200000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    account := 1000 + (seed shr 6) mod 1400;
    key := IntToStr(account) + '/' + IntToStr((seed shr 3) mod 4);
    case (seed shr 16) mod 10 of
      0: Remove(key);
      1, 2, 3:
        begin
          slot := Find(key);
          if slot >= 0 then
          begin
            found := found + 1;
            checksum := checksum + Balances[slot] mod 1000;
          end;
        end;
    else
      Post(key, (seed shr 11) mod 100000 - 50000);
    end;
  end;
  total := 0;
  for i := 0 to Size - 1 do
    if States[i] = Used then total := total + Balances[i];
  Emit('live ' + IntToStr(Live) + ' found ' + IntToStr(found) + ' probes ' + IntToStr(Probes) + ' total ' +
    IntToStr(total) + ' checksum ' + IntToStr(checksum));
end.
