// A year of invoices and payments booked in öre as Int64: VAT at three rates rounded half away from
// zero, credit notes negative, interest on overdue balances accrued daily in millionths.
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
  Customers = 1000;

var
  Balance: array[0..999] of Int64;
  Accrued: array[0..999] of Int64;
  Seed: Int64;

function NextRandom(range: Integer): Integer;
begin
  Seed := (Seed * 6364136223846793005 + 1442695040888963407);
  Result := Integer((Seed shr 33) mod range);
end;

// The VAT in öre on a net amount in öre at a rate in percent, halves rounded away from zero.
function Vat(net: Int64; rate: Integer): Int64;
begin
  if net >= 0 then
    Result := (net * rate + 50) div 100
  else
    Result := -((-net * rate + 50) div 100);
end;

var
  day, i, k, customer, rate, quantity: Integer;
  net, gross, totalNet, totalVat, paid, interest, largest, price: Int64;
  credits: Integer;
begin
  Seed := 20240101;
  for i := 0 to Customers - 1 do
  begin
    Balance[i] := 0;
    Accrued[i] := 0;
  end;
  totalNet := 0;
  totalVat := 0;
  paid := 0;
  interest := 0;
  credits := 0;
  for day := 1 to 365 do
  begin
    for k := 1 to 2000 do
    begin
      customer := NextRandom(Customers);
      quantity := NextRandom(40) + 1;
      price := Int64(NextRandom(2000000)) * 37 + 995;
      net := price * quantity;
      if NextRandom(25) = 0 then
      begin
        net := -net div 3;
        credits := credits + 1;
      end;
      case NextRandom(3) of
        0: rate := 25;
        1: rate := 12;
      else
        rate := 6;
      end;
      gross := net + Vat(net, rate);
      totalNet := totalNet + net;
      totalVat := totalVat + Vat(net, rate);
      Balance[customer] := Balance[customer] + gross;
    end;
    for i := 0 to Customers - 1 do
    begin
      if (i + day) mod 30 = 0 then
      begin
        paid := paid + Balance[i] - Balance[i] div 10;
        Balance[i] := Balance[i] div 10;
      end;
      if Balance[i] > 0 then
      begin
        // 8.5 % a year, in millionths of an öre per day
        Accrued[i] := Accrued[i] + Balance[i] * 232876 div 1000;
        if Accrued[i] >= 1000000 then
        begin
          interest := interest + Accrued[i] div 1000000;
          Balance[i] := Balance[i] + Accrued[i] div 1000000;
          Accrued[i] := Accrued[i] mod 1000000;
        end;
      end;
    end;
  end;
  largest := 0;
  for i := 0 to Customers - 1 do
    if Balance[i] > largest then largest := Balance[i];
  Emit('net ' + IntToStr(totalNet) + ' vat ' + IntToStr(totalVat) + ' paid ' + IntToStr(paid) + ' interest ' +
    IntToStr(interest) + ' largest ' + IntToStr(largest) + ' credits ' + IntToStr(credits));
end.
