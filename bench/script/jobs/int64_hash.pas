// A xorshift generator and a multiplying hash over 64-bit integers.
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
  x, h, acc: Int64;
  i: Integer;
begin
  x := 88172645463325252;
  h := -3750763034362895579;
  acc := 0;
  for i := 1 to 5000000 do
  begin
    x := x xor (x shl 13);
    x := x xor (x shr 7);
    x := x xor (x shl 17);
    h := (h xor (x and 255)) * 1099511628211;
    acc := acc + (x shr 40) + (h and 65535) - (i shr 3);
  end;
  Emit(IntToStr(x) + ' ' + IntToStr(h) + ' ' + IntToStr(acc));
end.
