// Takeuchi's function: small calls of three parameters, deeply recursive.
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

function Tak(x, y, z: Integer): Integer;
begin
  if y < x then
    Result := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y))
  else
    Result := z;
end;

begin
  Emit(IntToStr(Tak(26, 18, 9)));
end.
