// The N queens puzzle by backtracking, for every board from 1 to 12 squares a side: the columns and
// both diagonals kept as arrays of Boolean.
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
  ColumnTaken: array[0..15] of Boolean;
  RisingTaken, FallingTaken: array[0..31] of Boolean;
  QueenAt: array[0..15] of Integer;
  Solutions, Placed, FirstSum: Integer;

procedure PlaceRow(row, size: Integer);
var
  col: Integer;
begin
  if row = size then
  begin
    Solutions := Solutions + 1;
    if Solutions = 1 then
      for col := 0 to size - 1 do FirstSum := FirstSum * 3 + QueenAt[col];
    Exit;
  end;
  for col := 0 to size - 1 do
    if not ColumnTaken[col] and not RisingTaken[row + col] and not FallingTaken[row - col + size - 1] then
    begin
      ColumnTaken[col] := True;
      RisingTaken[row + col] := True;
      FallingTaken[row - col + size - 1] := True;
      QueenAt[row] := col;
      Placed := Placed + 1;
      PlaceRow(row + 1, size);
      ColumnTaken[col] := False;
      RisingTaken[row + col] := False;
      FallingTaken[row - col + size - 1] := False;
    end;
end;

var
  size, i: Integer;
  counts: string;
begin
  counts := '';
  Placed := 0;
  for size := 1 to 12 do
  begin
    for i := 0 to 15 do ColumnTaken[i] := False;
    for i := 0 to 31 do
    begin
      RisingTaken[i] := False;
      FallingTaken[i] := False;
    end;
    Solutions := 0;
    FirstSum := 0;
    PlaceRow(0, size);
    counts := counts + ' ' + IntToStr(Solutions) + '/' + IntToStr(FirstSum);
  end;
  Emit('solutions' + counts + ' placed ' + IntToStr(Placed));
end.
