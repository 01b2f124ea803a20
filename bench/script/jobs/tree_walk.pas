// A binary search tree kept in arrays, walked recursively.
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
  key, left, right: array of Integer;
  count, leaves: Integer;

procedure Insert(k: Integer);
var
  p: Integer;
  placed: Boolean;
begin
  key[count] := k;
  left[count] := -1;
  right[count] := -1;
  if count > 0 then
  begin
    p := 0;
    placed := False;
    repeat
      if k < key[p] then
      begin
        if left[p] < 0 then
        begin
          left[p] := count;
          placed := True;
        end
        else
          p := left[p];
      end
      else if right[p] < 0 then
      begin
        right[p] := count;
        placed := True;
      end
      else
        p := right[p];
    until placed;
  end;
  count := count + 1;
end;

function Walk(n, depth: Integer): Integer;
begin
  Result := key[n] mod 100 * depth;
  if left[n] >= 0 then Result := Result + Walk(left[n], depth + 1);
  if right[n] >= 0 then Result := Result + Walk(right[n], depth + 1);
  if (left[n] < 0) and (right[n] < 0) then leaves := leaves + 1;
end;

var
  i, pass, seed, total: Integer;
begin
  SetLength(key, 60000);
  SetLength(left, 60000);
  SetLength(right, 60000);
  count := 0;
  leaves := 0;
  seed := 12345;
  for i := 1 to 60000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    Insert(seed mod 1000000);
  end;
  total := 0;
  for pass := 1 to 8 do
    total := (total + Walk(0, 1)) mod 1000000007;
  Emit('nodes ' + IntToStr(count) + ' leaves ' + IntToStr(leaves) + ' total ' + IntToStr(total));
end.
