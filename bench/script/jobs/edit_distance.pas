// Customer names from two registers matched by edit distance: Levenshtein's table kept as two rows
// of a dynamic array of Integer, the nearest name of the other register found for each name.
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
  Seed: Integer;
  Above, Here: array of Integer;

function NextRandom(range: Integer): Integer;
begin
  Seed := (Seed * 1103515245 + 12345) and $7FFFFFFF;
  Result := (Seed shr 8) mod range;
end;

const
  Letters = 'aeiounrstlkmdgbv';
  Names = 120;

function MakeName: string;
var
  i, len: Integer;
begin
  Result := '';
  len := 6 + NextRandom(10);
  for i := 1 to len do
    Result := Result + Letters[1 + NextRandom(16)];
end;

function Distance(const a, b: string): Integer;
var
  i, j, cost, best: Integer;
  row: array of Integer;
begin
  for j := 0 to Length(b) do Above[j] := j;
  for i := 1 to Length(a) do
  begin
    Here[0] := i;
    for j := 1 to Length(b) do
    begin
      if a[i] = b[j] then cost := 0 else cost := 1;
      best := Above[j - 1] + cost;
      if Above[j] + 1 < best then best := Above[j] + 1;
      if Here[j - 1] + 1 < best then best := Here[j - 1] + 1;
      Here[j] := best;
    end;
    row := Above;
    Above := Here;
    Here := row;
  end;
  Result := Above[Length(b)];
end;

var
  Left, Right: array of string;
  i, j, d, nearest, total, exact: Integer;
begin
  Seed := 4242;
  SetLength(Above, 32);
  SetLength(Here, 32);
  SetLength(Left, Names);
  SetLength(Right, Names);
  for i := 0 to Names - 1 do Left[i] := MakeName;
  for i := 0 to Names - 1 do
    if i mod 3 = 0 then Right[i] := Copy(Left[(i * 7) mod Names], 2, 20) + 'a' else Right[i] := MakeName;
  total := 0;
  exact := 0;
  for i := 0 to Names - 1 do
  begin
    nearest := 1000;
    for j := 0 to Names - 1 do
    begin
      d := Distance(Left[i], Right[j]);
      if d < nearest then nearest := d;
    end;
    total := total + nearest * (i + 1);
    if nearest <= 2 then exact := exact + 1;
  end;
  Emit('total ' + IntToStr(total) + ' close ' + IntToStr(exact) + ' last ' + Right[Names - 1]);
end.
